// What the desktop window's loop and the browser's loop both do to host the
// app: a random source from the system, and the app wired to the services
// and started. The pointer tracking they share is stage::Pointers.
#pragma once

#include <random>

#include "platform/services.hpp"
#include "shell/app.hpp"
#include "stage/stage.hpp"

namespace platform {

class SystemRandom : public Random {
public:
    double fraction() override { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

private:
    std::mt19937 gen_{std::random_device{}()};
};

// The app on its services, started. Dropped before the services and the
// stage it references.
class AppHost {
public:
    AppHost(stage::Stage& stage, const Services& services) : services_(services), app_(stage, services_) {
        app_.start();
    }
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    shell::App& app() { return app_; }
    Services& services() { return services_; }

private:
    Services services_;
    shell::App app_;
};

}  // namespace platform
