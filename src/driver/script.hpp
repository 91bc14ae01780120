// The script driver: one command a line against a headless session. Each
// command is a row of one table (name, arguments, what it does, whether
// the events its handler queued are delivered after it).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "driver/session.hpp"

namespace driver {

class ScriptRunner {
public:
    explicit ScriptRunner(Session& session) : s_(session) {}
    // Runs one line, printing its output. Returns an empty string, or what
    // is wrong with the line.
    std::string run(const std::string& line, std::ostream& out);

    using Words = std::vector<std::string>;  // the command's arguments

private:
    struct Command;
    static const Command kCommands[];

    std::string tap(const Words& w, std::ostream& out);
    std::string tap_at(const Words& w, std::ostream& out);
    std::string key(const Words& w, std::ostream& out);
    std::string deactivate(const Words& w, std::ostream& out);
    std::string activate(const Words& w, std::ostream& out);
    std::string tick(const Words& w, std::ostream& out);
    std::string gallery(const Words& w, std::ostream& out);
    std::string outcome(const Words& w, std::ostream& out);
    std::string advert_goto(const Words& w, std::ostream& out);
    std::string random(const Words& w, std::ostream& out);
    std::string show(const Words& w, std::ostream& out);
    std::string handlers(const Words& w, std::ostream& out);
    std::string field(const Words& w, std::ostream& out);
    std::string screen(const Words& w, std::ostream& out);
    std::string events(const Words& w, std::ostream& out);
    std::string snapshot(const Words& w, std::ostream& out);
    std::string picture(const Words& w, std::ostream& out);
    std::string png(const Words& w, std::ostream& out);
    std::string arrange(const Words& w, std::ostream& out);

    void tap_point(double x, double y, std::ostream& out);
    // The clip at PATH, or null after printing "PATH missing".
    stage::Clip* found(const std::string& path, std::ostream& out);
    Session& s_;
};

// Runs every line; on a bad line prints "error: line N: ..." to `err` and
// returns 2, otherwise 0.
int run_script(std::istream& in, Session& session, std::ostream& out, std::ostream& err);

// The longest line a script may have: far past any command.
inline constexpr std::size_t kMaxScriptLine = 64 * 1024;

// The most of a word a message repeats.
inline constexpr std::size_t kShownWord = 80;

}  // namespace driver
