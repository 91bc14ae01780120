// The script driver: one command a line against a headless session.
#pragma once

#include <iosfwd>
#include <string>

#include "driver/session.hpp"

namespace driver {

class ScriptRunner {
public:
    explicit ScriptRunner(Session& session) : s_(session) {}
    // Runs one line, printing its output. Returns an empty string, or what
    // is wrong with the line.
    std::string run(const std::string& line, std::ostream& out);

private:
    void tap_at(double x, double y, std::ostream& out);
    Session& s_;
};

// Runs every line; on a bad line prints "error: line N: ..." to `err` and
// returns 2, otherwise 0.
int run_script(std::istream& in, Session& session, std::ostream& out, std::ostream& err);

}  // namespace driver
