// Drives the app on the generated pack through the script commands, in
// process, so a test can read the clips and fields directly as well.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "shell/root.hpp"

class AppHarness {
public:
    explicit AppHarness(const std::string& pack = AVATAR_PACK_DIR) {
        auto opened = driver::Session::open(pack);
        std::string error = opened.error();
        session_ = opened ? std::move(opened.value()) : nullptr;
        if (!session_) ADD_FAILURE() << error;
        runner_ = std::make_unique<driver::ScriptRunner>(*session_);
    }

    // Runs each line; a bad line fails the test. Returns what was printed.
    std::string run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        std::string line;
        while (std::getline(in, line)) {
            std::string err = runner_->run(line, out);
            if (!err.empty()) ADD_FAILURE() << "line '" << line << "': " << err;
        }
        return out.str();
    }
    // What a bad line reports.
    std::string error_of(const std::string& line) {
        std::ostringstream out;
        return runner_->run(line, out);
    }
    std::vector<std::string> events() { return session_->events().take(); }
    std::string events_text() {
        std::string s;
        for (auto& e : events()) s += e + "\n";
        return s;
    }

    // Start, pick theme n, and forget the events so far.
    void to_dressup(int theme = 1) {
        run("tap startbtn\ntap defaultbtn" + std::to_string(theme));
        events();
    }

    // "none" (the stage as the pack places it), then each arrangement of the pack.
    std::vector<std::string> arrangements() {
        std::vector<std::string> names{"none"};
        for (auto& a : session_->stage().pack().arrangements) names.push_back(a.name);
        return names;
    }
    // Turns the open panel's pages until `path` shows (at most `turns`
    // taps on the page button); whether it shows.
    bool page_to(const std::string& path, int turns = 60) {
        for (int i = 0; i < turns && !visible(path); ++i) run("tap pager.pagenext");
        return visible(path);
    }

    stage::Clip* clip(const std::string& path) { return session_->stage().find(path); }
    bool visible(const std::string& path) {
        auto* c = clip(path);
        return c && c->visible();
    }
    int frame(const std::string& path) {
        auto* c = clip(path);
        return c ? c->current_frame() : -1;
    }
    shell::Root& root() { return session_->root(); }
    driver::Session& session() { return *session_; }

private:
    std::unique_ptr<driver::Session> session_;
    std::unique_ptr<driver::ScriptRunner> runner_;
};
