#include "driver/script.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "shell/root.hpp"

namespace driver {

using platform::Bitmap;
using platform::KeyPress;
using platform::SaveOutcome;
using platform::headless::kBackKey;
using platform::headless::kOtherKey;

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

std::string format_number(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::ostringstream o;
    o.precision(15);
    o << v;
    return o.str();
}

platform::Result<> write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return platform::fail("cannot write " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) return platform::fail("cannot write " + path);
    return platform::done();
}

platform::Result<> write_png(Session& s, const Bitmap& b, const std::string& path) {
    auto bytes = s.png().encode(b);
    if (!bytes) return platform::fail(bytes.error());
    return write_file(path, bytes.value());
}

bool outcome_kind(const std::string& w, SaveOutcome& k) {
    if (w == "cancel") k = SaveOutcome::Cancel;
    else if (w == "complete") k = SaveOutcome::Complete;
    else if (w == "io-error") k = SaveOutcome::IoError;
    else if (w == "security-error") k = SaveOutcome::SecurityError;
    else return false;
    return true;
}

const char* outcome_text(SaveOutcome k) {
    switch (k) {
        case SaveOutcome::Cancel: return "cancel";
        case SaveOutcome::Complete: return "complete";
        case SaveOutcome::IoError: return "ioError";
        case SaveOutcome::SecurityError: return "securityError";
    }
    return "";
}

}  // namespace

void ScriptRunner::tap_at(double x, double y, std::ostream& out) {
    auto* view = s_.adverts().view();
    if (view && view->attached() && view->rect().contains({x, y})) {
        out << "hit advert\n";
        return;
    }
    stage::Clip* target = s_.stage().hit_test({x, y});
    out << "hit " << (target ? target->path() : "none") << "\n";
    if (target) s_.stage().dispatch_tap(target);
}

std::string ScriptRunner::run(const std::string& raw, std::ostream& out) {
    std::string line = raw.substr(0, raw.find('#'));
    auto w = words(line);
    if (w.empty()) return {};
    const std::string& cmd = w[0];
    auto args = [&](std::size_t lo, std::size_t hi) { return w.size() - 1 >= lo && w.size() - 1 <= hi; };
    stage::Stage& st = s_.stage();
    shell::Root& r = s_.root();

    if (cmd == "tap") {
        if (!args(1, 1)) return "usage: tap PATH";
        stage::Clip* c = st.find(w[1]);
        if (!c) {
            out << w[1] << " missing\n";
            return {};
        }
        stage::Point p = st.bounds(*c, true).centre();
        tap_at(p.x, p.y, out);
    } else if (cmd == "tap-at") {
        double x, y;
        if (!args(2, 2) || !parse_number(w[1], x) || !parse_number(w[2], y)) return "usage: tap-at X Y";
        tap_at(x, y, out);
    } else if (cmd == "key") {
        if (!args(1, 1)) return "usage: key back | key NAME";
        KeyPress k{w[1] == "back" ? kBackKey : kOtherKey, w[1]};
        s_.application().notify_key(k);
    } else if (cmd == "deactivate" || cmd == "activate") {
        if (!args(0, 0)) return "usage: " + cmd;
        if (cmd == "deactivate")
            s_.application().notify_deactivate();
        else
            s_.application().notify_activate();
    } else if (cmd == "tick") {
        double n = 1;
        if (!args(0, 1) || (w.size() == 2 && (!parse_number(w[1], n) || n < 0 || n != std::floor(n))))
            return "usage: tick [N]";
        for (long i = 0; i < static_cast<long>(n); ++i) st.tick();
        return {};
    } else if (cmd == "gallery") {
        if (!args(1, 1) || (w[1] != "on" && w[1] != "off")) return "usage: gallery on|off";
        s_.gallery().on = w[1] == "on";
        return {};
    } else if (cmd == "outcome") {
        SaveOutcome k;
        if (!args(1, 1) || !outcome_kind(w[1], k))
            return "usage: outcome cancel|complete|io-error|security-error";
        auto target = s_.pending().pop();
        if (!target) return "no save is waiting for an outcome";
        target->report({k, outcome_text(k)});
    } else if (cmd == "advert-goto") {
        if (!args(1, 1)) return "usage: advert-goto URL";
        if (auto* v = s_.adverts().view()) v->go_to(w[1]);
    } else if (cmd == "random") {
        if (w.size() < 2) return "usage: random F...";
        std::vector<double> fs;
        for (std::size_t i = 1; i < w.size(); ++i) {
            double f;
            if (!parse_number(w[i], f) || f < 0 || f >= 1) return "not a fraction in [0, 1): " + w[i];
            fs.push_back(f);
        }
        for (double f : fs) s_.random().queue(f);
        return {};
    } else if (cmd == "show") {
        if (!args(1, 1)) return "usage: show PATH";
        stage::Clip* c = st.find(w[1]);
        if (!c) {
            out << w[1] << " missing\n";
            return {};
        }
        out << w[1] << " frame=" << c->current_frame() << "/" << c->total_frames()
            << " visible=" << c->visible() << " cue=" << c->cue() << " playing=" << c->playing()
            << "\n";
        return {};
    } else if (cmd == "handlers") {
        if (!args(1, 1)) return "usage: handlers PATH";
        stage::Clip* c = st.find(w[1]);
        if (!c) {
            out << w[1] << " missing\n";
            return {};
        }
        out << w[1] << ":";
        for (auto& l : c->tap_listeners()) out << " " << l.name;
        out << "\n";
        return {};
    } else if (cmd == "field") {
        if (!args(1, 1)) return "usage: field NAME";
        const std::string& n = w[1];
        std::string v;
        if (n == "themeswitch") v = format_number(r.themeswitch);
        else if (n == "bi") v = format_number(r.bi);
        else if (n == "bgsoundswitch") v = format_number(r.bgsoundswitch);
        else if (n == "saveswitchclick") v = format_number(r.saveswitchclick);
        else if (n == "randomnum") v = format_number(r.randomnum);
        else if (n == "myAdvertURL") v = r.myAdvertURL;
        else return "unknown field: " + n;
        out << n << "=" << v << "\n";
        return {};
    } else if (cmd == "screen") {
        if (!args(0, 0)) return "usage: screen";
        out << "screen " << r.timeline.current_frame() << "\n";
        return {};
    } else if (cmd == "events") {
        if (!args(0, 0)) return "usage: events";
        for (auto& e : s_.events().take()) out << e << "\n";
        return {};
    } else if (cmd == "snapshot") {
        if (!args(1, 1)) return "usage: snapshot FILE";
        auto shown = s_.screen();
        if (!shown) return shown.error();
        return write_png(s_, shown.value(), w[1]).error();
    } else if (cmd == "picture") {
        if (!args(1, 1)) return "usage: picture FILE";
        if (r.latest_picture.empty()) return "no picture has been saved yet";
        return write_png(s_, r.latest_picture, w[1]).error();
    } else if (cmd == "png") {
        if (!args(1, 1)) return "usage: png FILE";
        if (!s_.save_dialog().has_bytes()) return "no PNG has been offered to a file save dialog yet";
        return write_file(w[1], s_.save_dialog().latest_bytes()).error();
    } else {
        return "unknown command: " + cmd;
    }
    // Events the handler posted run now, each after it returned.
    st.deliver_queued();
    return {};
}

int run_script(std::istream& in, Session& session, std::ostream& out, std::ostream& err) {
    ScriptRunner runner(session);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string problem = runner.run(line, out);
        if (!problem.empty()) {
            out.flush();
            err << "error: line " << n << ": " << problem << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace driver
