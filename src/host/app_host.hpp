// What every host does with the app (the desktop window, the browser page,
// the headless driver): the app wired to a platform's services and started,
// and a random source from the system for the hosts that have one.
#pragma once

#include <random>

#include "platform/services.hpp"
#include "shell/app.hpp"
#include "stage/stage.hpp"

namespace host {

class SystemRandom : public platform::Random {
public:
    double fraction() override { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

private:
    std::mt19937 gen_{std::random_device{}()};
};

// The app on its services, started. Dropped before the services and the
// stage it references.
class AppHost {
public:
    AppHost(stage::Stage& stage, const platform::Services& services) : services_(services), app_(stage, services_) {
        app_.start();
    }
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    shell::App& app() { return app_; }
    platform::Services& services() { return services_; }

private:
    platform::Services services_;
    shell::App app_;
};

}  // namespace host
