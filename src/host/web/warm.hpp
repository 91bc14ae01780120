// The pack loader made ready while the pack is still on its way. The browser
// compiles each wasm function on this thread the first time it is called, so
// a first visit would pay for compiling the loader inside the load itself.
#pragma once

#include "stage/requirements.hpp"

namespace host::web {

// Loads a small pack made here, with every kind of item, child and check,
// so that the real load finds the loader compiled; works out what the app
// reaches too. For idle time only: the page calls it while the pack has
// not arrived. False when that small pack did not load (a fault here).
bool warm_loader();

// What the app reaches in the pack, worked out once (by warm_loader() or
// the first start).
const stage::Requirements& app_reaches();

}  // namespace host::web
