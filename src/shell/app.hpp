// The app: the root object with every state field, built on a stage and the
// platform services. Start it once; from then on the platform delivers
// taps, keys, lifecycle notices and ticks through the stage.
#pragma once

#include <memory>

#include "platform/services.hpp"
#include "stage/stage.hpp"

namespace shell {

struct Root;

class App {
public:
    App(stage::Stage& stage, platform::Services& services);
    ~App();
    // Attaches the three screen scripts and enters the title screen.
    void start();
    Root& root() { return *root_; }

private:
    std::unique_ptr<Root> root_;
};

}  // namespace shell
