// The first step of the advert view's confinement, taken by a small
// launcher that links no web engine (so that it is still one thread): the
// view host goes into namespaces of its own (user, mount, IPC, PID, UTS,
// cgroup), seeing only the files it reads, the host program and a private
// /tmp, where the system lets unprivileged programs make them; as root it
// first becomes nobody. The host, started there as an ordinary user of the
// namespace, has no capabilities.
#pragma once

#include <string>

namespace viewjail {

// "" once in the namespaces (in a grandchild; the processes between only
// wait and pass its end on), or why not, and the view goes on without them.
// `host`: the host program, the one file outside /usr it needs to see.
std::string enter_namespaces(const std::string& host);

}  // namespace viewjail
