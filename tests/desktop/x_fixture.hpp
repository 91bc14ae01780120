// A private X server for a test, with the tools the desktop tests drive it
// with: xdotool for input and window geometry, imagemagick's import for
// screenshots.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "processes.hpp"

namespace smoke {

class XFixture : public ::testing::Test {
protected:
    // Skips without Xvfb; fails without xdotool or imagemagick. A fixture's
    // own SetUp calls this first and goes on only when x_ready().
    void SetUp() override {
        auto xvfb = find_program("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
        auto xdotool = find_program("xdotool"), import = find_program("import");
        ASSERT_TRUE(xdotool && import) << "xdotool and imagemagick come with the set-up script";
        xdotool_ = *xdotool, import_ = *import;
        server_.emplace(*xvfb);
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    }
    bool x_ready() const { return !IsSkipped() && !HasFatalFailure(); }

    std::string xdo(std::vector<std::string> args, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        args.insert(args.begin(), xdotool_);
        return run(args, {"DISPLAY=" + server_->display()}, nullptr, limit);
    }

    std::string xdotool_, import_;
    std::optional<Xvfb> server_;
};

}  // namespace smoke
