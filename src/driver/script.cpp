/*
 * Runs a script against one headless session, a command a line, and stops at the first line that
 * reports a problem. run_script reads the lines and passes them to ScriptRunner::run, which cuts
 * the comment off, finds the first word in kCommands, checks the number of arguments and calls the
 * handler through a member pointer. A handler prints its results to `out` and returns an empty
 * string, or the text of the problem. Events the handler queued are then delivered where the row
 * asks for it, and the arranger gets a frame, so the next line sees their effects. Commands that
 * write files go through output_allowed first.
 */
#include "driver/script.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "posix/atomic_file.hpp"
#include "shell/root.hpp"

namespace driver {

using base::Bitmap;
using platform::KeyPress;
using platform::SaveOutcome;
using platform::headless::kOtherKey;

namespace {

// Splits on whitespace only: there is no quoting, so a path with a space in it becomes two
// arguments. A carriage return left by a CRLF script is whitespace too and drops out here.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

// The whole word has to be a number: "12px" stops at the p and is refused, and "nan", "inf" or an
// overflowing "1e999" parse but are not finite. `out` may be overwritten even when this returns
// false.
bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Whole values print without a point (3.0 gives "3"), others with up to 15 significant digits. The
// 1e15 bound keeps the cast within long long; infinities fail it and NaN fails the comparison
// before it, so both reach the stream instead.
std::string format_number(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::ostringstream o;
    o.precision(15);
    o << v;
    return o.str();
}

// Written to a temporary file beside it and renamed into place, as the
// app saves: a full disk or a failed write leaves no partial file.
base::Result<> write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    auto written = posix::write_file_atomically(path, bytes.data(), bytes.size());
    if (!posix::failed(written)) return base::done();
    // Indexed by the number of the step that failed, so the order here has to follow the enum
    // behind written.step.
    static const char* const what[] = {"cannot make a temporary file beside it", "writing failed", "flushing failed",
                                       "closing failed", "cannot move it into place"};
    return base::fail("cannot write " + path + ": " + what[int(written.step)] + " (" + std::strerror(written.error) +
                      ")");
}

// A picture goes only where a regular file is, or none yet: a pipe, a
// device or a socket would be replaced by a file (a folder, rename
// refuses), and the pack's own files are not the script's to overwrite.
base::Result<> output_allowed(Session& s, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    struct stat st {};
    // stat follows links, so a link to a device is refused like the device itself. When stat
    // fails, usually because nothing is there yet, the path goes on to the pack check.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return base::fail("cannot write " + path + ": it is not a regular file (" +
                          (S_ISFIFO(st.st_mode)   ? "a pipe"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                                                  : "a device") +
                          "), so it is not replaced");
    fs::path pack = fs::canonical(s.pack().dir, ec);
    if (ec) return base::done();  // no pack folder on disk: nothing of it to overwrite
    fs::path whole = fs::absolute(path, ec);
    // Only the folder is resolved here, since the file itself need not exist yet. With links and
    // ".." gone from it, a roundabout route into the pack compares equal to the pack's canonical
    // path.
    fs::path parent = fs::weakly_canonical(whole.parent_path(), ec);
    if (ec) return base::done();  // the write says what is wrong with the folder
    fs::path target = parent / whole.filename();
    if (fs::is_symlink(target, ec)) target = fs::weakly_canonical(target, ec);
    // Compares component by component, because a plain string prefix would confuse neighbours:
    // with the pack at /data/pack, the target /data/pack/a.png matches to the pack's end and is
    // refused, while /data/pack2/a.png differs at its third component and is allowed.
    auto p = target.begin();
    for (auto r = pack.begin(); r != pack.end(); ++r, ++p)
        if (p == target.end() || *r != *p) return base::done();
    return base::fail("cannot write " + path + ": it is inside the content pack (" + pack.string() +
                      "), which a script does not change");
}

base::Result<> write_output(Session& s, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (auto allowed = output_allowed(s, path); !allowed) return allowed;
    return write_file(path, bytes);
}

// The path is checked before encoding, so a refused one costs no compression. An encoder failure
// is wrapped anew because the two Result types differ.
base::Result<> write_png(Session& s, const Bitmap& b, const std::string& path) {
    if (auto allowed = output_allowed(s, path); !allowed) return allowed;
    auto bytes = s.png().encode(b);
    if (!bytes) return base::fail(bytes.error());
    return write_file(path, bytes.value());
}

const char* outcome_text(SaveOutcome k) {
    switch (k) {
        case SaveOutcome::Cancel: return "cancel";
        case SaveOutcome::Complete: return "complete";
        case SaveOutcome::IoError: return "ioError";
        case SaveOutcome::SecurityError: return "securityError";
    }
    // Reached only by a value outside the four cases. Without a default label, a compiler can warn
    // when an enumerator has no case.
    return "";
}

// Whole frames one `tick` may run: hours of the app at its frame rate.
constexpr double kMaxTicks = 100000;

// A word as a message shows it: cut when long.
std::string shown(const std::string& w) {
    // A 200-character word shows its first 80 and then "... (200 characters)"; the count is in
    // bytes.
    return w.size() <= kShownWord ? w : w.substr(0, kShownWord) + "... (" + std::to_string(w.size()) + " characters)";
}

// A root state field, as `field` prints it.
struct Field {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    std::string (*text)(const shell::Root&);
};

const Field kFields[] = {
    {"themeswitch", [](const shell::Root& r) { return format_number(r.themeswitch); }},
    {"bi", [](const shell::Root& r) { return format_number(r.bi); }},
    {"bgsoundswitch", [](const shell::Root& r) { return format_number(r.bgsoundswitch); }},
    {"saveswitchclick", [](const shell::Root& r) { return format_number(r.saveswitchclick); }},
    {"randomnum", [](const shell::Root& r) { return format_number(r.randomnum); }},
    {"myAdvertURL", [](const shell::Root& r) { return r.myAdvertURL; }},
};

}  // namespace

// Nested in ScriptRunner so that its rows can point at private handlers; the header only declares
// it.
struct ScriptRunner::Command {
    const char* name;
    const char* usage;
    // Both bounds are inclusive and leave out the command's own name. A maximum of
    // std::size_t(-1), the largest value, means no upper limit.
    std::size_t min_args, max_args;
    std::string (ScriptRunner::*run)(const Words&, std::ostream&);
    // Events its handler posted run right after it, each to its end.
    bool delivers;
};

// Names have to be unique: the lookup in run() does not stop at a match, so a later duplicate
// would win.
const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"tap", "tap PATH", 1, 1, &ScriptRunner::tap, true},
    {"tap-at", "tap-at X Y", 2, 2, &ScriptRunner::tap_at, true},
    {"key", "key back | key NAME", 1, 1, &ScriptRunner::key, true},
    {"deactivate", "deactivate", 0, 0, &ScriptRunner::deactivate, true},
    {"activate", "activate", 0, 0, &ScriptRunner::activate, true},
    {"tick", "tick [N]", 0, 1, &ScriptRunner::tick, false},  // whole frames deliver their own
    {"gallery", "gallery on|off", 1, 1, &ScriptRunner::gallery, false},
    {"outcome", "outcome cancel|complete|io-error|security-error", 1, 1, &ScriptRunner::outcome, true},
    {"advert-goto", "advert-goto URL", 1, 1, &ScriptRunner::advert_goto, true},
    {"random", "random F...", 1, std::size_t(-1), &ScriptRunner::random, false},
    {"show", "show PATH", 1, 1, &ScriptRunner::show, false},
    {"handlers", "handlers PATH", 1, 1, &ScriptRunner::handlers, false},
    {"field", "field NAME", 1, 1, &ScriptRunner::field, false},
    {"screen", "screen", 0, 0, &ScriptRunner::screen, false},
    {"events", "events", 0, 0, &ScriptRunner::events, false},
    {"snapshot", "snapshot FILE", 1, 1, &ScriptRunner::snapshot, false},
    {"picture", "picture FILE", 1, 1, &ScriptRunner::picture, false},
    {"png", "png FILE", 1, 1, &ScriptRunner::png, false},
    {"arrange", "arrange NAME|none", 1, 1, &ScriptRunner::arrange, false},
};

std::string ScriptRunner::run(const std::string& raw, std::ostream& out) {
    // A '#' starts a comment wherever it stands, even inside a word: "png a#1.png" runs as "png
    // a". Without one, find gives npos and substr keeps the whole line.
    auto w = words(raw.substr(0, raw.find('#')));
    // A blank or comment-only line succeeds at once, without giving the arranger a frame.
    if (w.empty()) return {};
    const Command* cmd = nullptr;
    for (const Command& c : kCommands)
        if (w[0] == c.name) cmd = &c;
    if (!cmd) return "unknown command: " + shown(w[0]);
    Words args(w.begin() + 1, w.end());
    if (args.size() < cmd->min_args || args.size() > cmd->max_args) return std::string("usage: ") + cmd->usage;
    std::string problem = (this->*cmd->run)(args, out);
    // Delivery comes before the arranger's frame, so the frame follows whatever the handlers
    // changed. A command that reports a problem delivers nothing, though the arranger still gets
    // its frame.
    if (problem.empty() && cmd->delivers) s_.stage().deliver_queued();
    s_.arranger().frame();
    return problem;
}

void ScriptRunner::tap_point(double x, double y, std::ostream& out) {
    // The strip takes the point where the screen shows it: at its stage
    // place, or where the arrangement shows it apart.
    auto* view = s_.adverts().view();
    const stage::Arrangement* a = s_.arranger().current();
    // With no arrangement the screen has the stage's own size, the same choice Session::screen()
    // makes, so a tap and a snapshot agree on where the strip lies.
    const double w = a ? a->width : s_.stage().pack().stage.width, h = a ? a->height : s_.stage().pack().stage.height;
    const stage::ScreenFit fit = stage::fit_screen(s_.stage().pack(), a, s_.stage().root().current_frame(), w, h);
    // The point arrives in stage coordinates, so it is mapped to the window before it is compared
    // with the strip's place there. The strip is tested first because it lies over the stage: a
    // hit on it does not reach the clips underneath.
    if (view && view->attached() && fit.strip_at(view->rect()).contains(fit.fit.to_window().apply({x, y}))) {
        out << "hit advert\n";
        return;
    }
    stage::Clip* target = s_.stage().hit_test({x, y});
    // Printed before the dispatch, while no handler has yet had the chance to change the clip or
    // its path.
    out << "hit " << (target ? target->path() : "none") << "\n";
    if (target) s_.stage().dispatch_tap(target);
}

// Taps the centre of the clip's bounds through the ordinary hit test, not the clip directly.
// Whatever covers that point takes the tap, so the path printed after "hit" can differ from the
// one asked for.
std::string ScriptRunner::tap(const Words& w, std::ostream& out) {
    stage::Clip* c = found(w[0], out);
    if (!c) return {};
    stage::Point p = s_.stage().bounds(*c, true).centre();
    tap_point(p.x, p.y, out);
    return {};
}

std::string ScriptRunner::tap_at(const Words& w, std::ostream& out) {
    double x, y;
    if (!parse_number(w[0], x) || !parse_number(w[1], y)) return "usage: tap-at X Y";
    tap_point(x, y, out);
    return {};
}

// Only the back key's name gets its real code; other names share kOtherKey and are told apart by
// the name passed along.
std::string ScriptRunner::key(const Words& w, std::ostream&) {
    s_.application().notify_key(KeyPress{w[0] == platform::kBackKeyName ? platform::kBackKeyCode : kOtherKey, w[0]});
    return {};
}

std::string ScriptRunner::deactivate(const Words&, std::ostream&) {
    s_.application().notify_deactivate();
    return {};
}

std::string ScriptRunner::activate(const Words&, std::ostream&) {
    s_.application().notify_activate();
    return {};
}

std::string ScriptRunner::tick(const Words& w, std::ostream&) {
    double n = 1;
    // parse_number has to come first, as the later tests read the n it fills in. The floor test
    // refuses 2.5, and 0 is allowed and runs no frame.
    if (!w.empty() && (!parse_number(w[0], n) || n < 0 || n > kMaxTicks || n != std::floor(n)))
        return "usage: tick [N], N a whole number from 0 to " + format_number(kMaxTicks);
    // The arranger follows every stage tick, so an arrangement keeps up with each frame and not
    // just the last. run() adds one more arranger frame after the command.
    for (long i = 0; i < static_cast<long>(n); ++i) {
        s_.stage().tick();
        s_.arranger().frame();
    }
    return {};
}

std::string ScriptRunner::gallery(const Words& w, std::ostream&) {
    if (w[0] != "on" && w[0] != "off") return "usage: gallery on|off";
    s_.gallery().on = w[0] == "on";
    return {};
}

std::string ScriptRunner::outcome(const Words& w, std::ostream&) {
    SaveOutcome k;
    if (!platform::save_outcome_named(w[0], k)) return "usage: outcome cancel|complete|io-error|security-error";
    // Taken only once the outcome word is known to be good, so a misspelt one leaves the waiting
    // save in place.
    auto target = s_.pending().pop();
    if (!target) return "no save is waiting for an outcome";
    target->report({k, outcome_text(k)});
    return {};
}

std::string ScriptRunner::advert_goto(const Words& w, std::ostream&) {
    // With no advert view the command does nothing and still succeeds.
    if (auto* v = s_.adverts().view()) v->go_to(w[0]);
    return {};
}

std::string ScriptRunner::random(const Words& w, std::ostream&) {
    // All words are checked before any is queued: "random 0.2 1" fails on the 1, which is outside
    // the range, and leaves the 0.2 out of the queue as well.
    std::vector<double> fs;
    for (const std::string& word : w) {
        double f;
        if (!parse_number(word, f) || f < 0 || f >= 1) return "not a fraction in [0, 1): " + shown(word);
        fs.push_back(f);
    }
    for (double f : fs) s_.random().queue(f);
    return {};
}

// A missing clip is output, not a problem: callers return an empty string after it, so the script
// goes on and can test for absence.
stage::Clip* ScriptRunner::found(const std::string& path, std::ostream& out) {
    stage::Clip* c = s_.stage().find(path);
    if (!c) out << path << " missing\n";
    return c;
}

std::string ScriptRunner::show(const Words& w, std::ostream& out) {
    stage::Clip* c = found(w[0], out);
    if (!c) return {};
    out << w[0] << " frame=" << c->current_frame() << "/" << c->total_frames() << " visible=" << c->visible()
        << " cue=" << c->cue() << " playing=" << c->playing() << "\n";
    return {};
}

// A clip without tap listeners prints its path and a bare colon.
std::string ScriptRunner::handlers(const Words& w, std::ostream& out) {
    stage::Clip* c = found(w[0], out);
    if (!c) return {};
    out << w[0] << ":";
    for (auto& l : c->tap_listeners()) out << " " << l.name;
    out << "\n";
    return {};
}

std::string ScriptRunner::field(const Words& w, std::ostream& out) {
    for (const Field& f : kFields)
        if (w[0] == f.name) {
            out << f.name << "=" << f.text(s_.root()) << "\n";
            return {};
        }
    return "unknown field: " + shown(w[0]);
}

std::string ScriptRunner::screen(const Words&, std::ostream& out) {
    out << "screen " << s_.root().timeline.current_frame() << "\n";
    return {};
}

std::string ScriptRunner::events(const Words&, std::ostream& out) {
    for (auto& e : s_.events().take()) out << e << "\n";
    return {};
}

std::string ScriptRunner::snapshot(const Words& w, std::ostream&) {
    auto shot = s_.screen();
    if (!shot) return shot.error();
    // error() is empty on success, which is just what a handler returns when all went well.
    return write_png(s_, shot.value(), w[0]).error();
}

std::string ScriptRunner::picture(const Words& w, std::ostream&) {
    if (s_.root().latest_picture.empty()) return "no picture has been saved yet";
    return write_png(s_, s_.root().latest_picture, w[0]).error();
}

// Writes the bytes the save dialog was given as they are, where `picture` encodes the app's latest
// picture afresh.
std::string ScriptRunner::png(const Words& w, std::ostream&) {
    if (!s_.save_dialog().has_bytes()) return "no PNG has been offered to a file save dialog yet";
    return write_output(s_, w[0], s_.save_dialog().latest_bytes()).error();
}

std::string ScriptRunner::arrange(const Words& w, std::ostream&) {
    // "none" is matched before the pack is searched, so an arrangement of that name could not be
    // chosen.
    if (w[0] == "none") {
        s_.arranger().set(nullptr);
        return {};
    }
    if (const stage::Arrangement* a = stage::find_arrangement(s_.stage().pack(), w[0])) {
        s_.arranger().set(a);
        return {};
    }
    std::string known;
    // Each name brings its own leading space, giving "(it has: wide tall)" or, for an empty list,
    // "(it has: none)".
    for (auto& a : s_.stage().pack().arrangements) known += " " + a.name;
    return "no arrangement " + shown(w[0]) + " in the pack (it has:" + (known.empty() ? " none" : known) + ")";
}

namespace {

enum class Read { Line, End, TooLong };

// One line, without its newline; a line past the cap is not kept whole.
Read read_line(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading from the buffer directly leaves the stream's state alone, so the end is
            // marked by hand.
            in.setstate(std::ios::eofbit);
            // A last line without a newline still counts as a line; the next call then reports the
            // end.
            return line.empty() ? Read::End : Read::Line;
        }
        if (c == '\n') return Read::Line;
        // Tested before the byte is added, so a line of exactly kMaxScriptLine bytes passes and
        // one more is refused. The rest of that line stays unread, so the caller has to stop here.
        if (line.size() == kMaxScriptLine) return Read::TooLong;
        line.push_back(char(c));
    }
}

}  // namespace

int run_script(std::istream& in, Session& session, std::ostream& out, std::ostream& err) {
    ScriptRunner runner(session);
    std::string line;
    // Counts blank and comment lines too, so the number in a message matches the script as an
    // editor shows it.
    long n = 1;
    // What was printed must have reached its reader: a full disk or a
    // closed output is a failed run, not a silent one.
    auto finish = [&](int status) {
        // Buffered text may fail only when it is written out, so the flush has to come before the
        // stream is tested.
        out.flush();
        if (!out) {
            err << "error: the output could not be written\n";
            return status ? status : 2;
        }
        return status;
    };
    for (;; ++n) {
        Read got = read_line(in, line);
        if (got == Read::End) break;
        if (got == Read::TooLong) {
            out.flush();
            err << "error: line " << n << ": longer than " << kMaxScriptLine << " bytes, so it is not run\n";
            return finish(2);
        }
        std::string problem = runner.run(line, out);
        if (!problem.empty()) {
            // Pushes out earlier results first, so the message follows them when both streams
            // share a terminal.
            out.flush();
            err << "error: line " << n << ": " << problem << "\n";
            return finish(2);
        }
        // Stops as soon as the output has failed; finish() reports it and returns 2.
        if (!out) return finish(2);
    }
    if (in.bad()) {
        out.flush();
        err << "error: line " << n << ": the script could not be read\n";
        return finish(2);
    }
    return finish(0);
}

}  // namespace driver
