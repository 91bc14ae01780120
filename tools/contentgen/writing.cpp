/*
 * Turns a pack held in memory into the text of pack.json, and writes bytes to disk with an error
 * text for the caller. pack_json builds one ordered JSON document from small helpers: symbols hold
 * frames and children, frames hold items, and items share the box, paint and placement writers.
 * Keys come out in the order they are assigned, so the order of statements here is the order in
 * the file. Many values equal to their default are left out, which works only while the reader
 * assumes the same defaults.
 */
#include "writing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "posix/atomic_file.hpp"

namespace gen {

using json = nlohmann::ordered_json;

namespace {

// Whole numbers as integers and the rest rounded to 3 places: a smaller file.
json number(double v) {
    // 0.3333 becomes 0.333 and 12.5 stays as it is, while 3.0002 becomes the integer 3. The 1e9
    // bound keeps the cast within range; larger whole values stay doubles. A tiny negative such as
    // -0.0001 rounds to minus zero, and the cast drops its sign.
    double r = std::round(v * 1000) / 1000;
    if (r == std::floor(r) && std::abs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

// Opaque colours take the short form: 255, 0, 0, 255 gives "#ff0000", while 0, 0, 255, 128 gives
// "#0000ff80".
std::string color(const stage::Color& c) {
    char buf[16];
    if (c.a == 255) std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    else std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

// Leaves the key out when the value equals its default. The test is on the unrounded value, so
// 1.0001 against a default of 1 is still written, as 1.
void put(json& j, const char* key, double v, double dflt) {
    if (v != dflt) j[key] = number(v);
}

// Scale, then rotate, then move, as the reader puts it back together. A
// mirrored placement keeps its flip in scaleX: written as lengths alone it
// came back turned half round, upside down.
void put_place(json& j, const stage::Matrix& m) {
    // A negative determinant means the placement mirrors.
    double det = m.a * m.d - m.b * m.c;
    double sx = std::hypot(m.a, m.b) * (det < 0 ? -1 : 1);
    // With a negative sx the first column points opposite to the rotation, so it is negated before
    // the angle is taken. For a = -2, d = 3 and b = c = 0, det is -6, sx is -2, the angle is 0 and
    // sy is 3.
    double rot = sx < 0 ? std::atan2(-m.b, -m.a) : std::atan2(m.b, m.a);
    // The determinant is the product of both scales, so dividing by sx gives sy with its sign. A
    // first column of zeros leaves nothing to divide by, and the second column's length is used.
    double sy = sx != 0 ? det / sx : std::hypot(m.c, m.d);
    rot *= 180 / 3.14159265358979323846;
    put(j, "x", m.tx, 0);
    put(j, "y", m.ty, 0);
    put(j, "scaleX", sx, 1);
    put(j, "scaleY", sy, 1);
    put(j, "rotation", rot, 0);
}

void put_paint(json& j, const stage::Paint& p) {
    if (p.fill) j["fill"] = color(*p.fill);
    if (p.stroke) j["stroke"] = color(*p.stroke);
    // A width means nothing without a stroke, so it is written only beside one.
    if (p.stroke) put(j, "strokeWidth", p.stroke_width, 1);
    if (p.gradient) {
        auto& g = *p.gradient;
        json gj;
        // A gradient without a type is linear; only a radial one carries "type" and "r".
        if (g.radial) gj["type"] = "radial";
        put(gj, "x0", g.x0, 0);
        put(gj, "y0", g.y0, 0);
        put(gj, "x1", g.x1, 0);
        put(gj, "y1", g.y1, 0);
        if (g.radial) gj["r"] = number(g.r);
        json stops = json::array();
        // Each stop becomes a two-element array, such as [0.5,"#01020304"].
        for (auto& s : g.stops) stops.push_back({number(s.offset), color(s.color)});
        gj["stops"] = stops;
        j["gradient"] = gj;
    }
    // Absent paint means black in the file: say "none" when there is none.
    if (!p.fill && !p.stroke && !p.gradient) j["fill"] = "none";
}

void put_box(json& j, const stage::DrawItem& it) {
    j["x"] = number(it.x);
    j["y"] = number(it.y);
    j["w"] = number(it.w);
    j["h"] = number(it.h);
}

json item(const stage::DrawItem& it) {
    using K = stage::ItemKind;
    json j;
    switch (it.kind) {
        case K::Rect:
            j["kind"] = "rect";
            put_box(j, it);
            put_paint(j, it.paint);
            break;
        case K::Ellipse:
            j["kind"] = "ellipse";
            put_box(j, it);
            put_paint(j, it.paint);
            break;
        case K::RoundRect:
            j["kind"] = "roundrect";
            put_box(j, it);
            j["radius"] = number(it.radius);
            put_paint(j, it.paint);
            break;
        case K::Path:
            j["kind"] = "path";
            // The path goes out as its text form, not rebuilt from the parsed commands.
            j["d"] = it.path_data;
            put_paint(j, it.paint);
            break;
        case K::Text:
            j["kind"] = "text";
            put_box(j, it);
            j["text"] = it.text;
            j["font"] = it.font;
            j["size"] = number(it.size);
            j["color"] = color(it.color);
            if (it.align != stage::TextAlign::Left)
                j["align"] = it.align == stage::TextAlign::Center ? "center" : "right";
            put(j, "lineHeight", it.line_height, 1.2);
            break;
        case K::Image:
            j["kind"] = "image";
            put_box(j, it);
            j["file"] = it.image;
            break;
        case K::Use:
            j["kind"] = "use";
            j["symbol"] = it.symbol;
            // Frames count from 1, and an absent frame means the first.
            if (it.frame != 1) j["frame"] = it.frame;
            put_place(j, it.transform);
            break;
    }
    return j;
}

json frame(const stage::FrameDef& f) {
    // Starts as an object so that a frame with no items and no action is written as {} and not
    // null.
    json j = json::object();
    if (!f.items.empty()) {
        json items = json::array();
        for (auto& it : f.items) items.push_back(item(it));
        j["items"] = items;
    }
    using A = stage::ActionKind;
    switch (f.action.kind) {
        case A::None: break;
        case A::Stop: j["action"] = "stop"; break;
        case A::GotoStop: j["action"] = "goto-stop " + std::to_string(f.action.frame); break;
        case A::GotoPlay: j["action"] = "goto-play " + std::to_string(f.action.frame); break;
    }
    return j;
}

json symbol(const stage::Symbol& s) {
    json j = json::object();
    json frames = json::array();
    json last;
    int run = 0;
    // Ends the current run. "repeat" is added only here, because last must stay free of it while
    // later frames are compared with it. Frames A, A, B give A with "repeat" 2, then B.
    auto flush = [&] {
        if (run == 0) return;
        if (run > 1) last["repeat"] = run;
        frames.push_back(last);
    };
    for (auto& f : s.frames) {
        json fj = frame(f);
        // Frames are compared in their written form, so differences lost in rounding do not break
        // a run.
        if (run > 0 && fj == last) {
            ++run;
            continue;
        }
        flush();
        last = fj;
        run = 1;
    }
    // The loop flushes a run only when a different frame follows, so the last run is still pending
    // here.
    flush();
    // One empty frame is what an absent list means.
    if (!(frames.size() == 1 && frames[0].empty())) j["frames"] = frames;
    if (!s.children.empty()) {
        json kids = json::array();
        for (auto& pl : s.children) {
            json c;
            c["name"] = pl.name;
            c["symbol"] = pl.symbol;
            put_place(c, pl.transform);
            // An absent "from" is 1 and an absent "to" equals "from": 1 to 2 writes only "to", 5
            // to 5 writes only "from".
            if (pl.from != 1) c["from"] = pl.from;
            if (pl.to != pl.from) c["to"] = pl.to;
            if (!pl.label.empty()) c["label"] = pl.label;
            kids.push_back(c);
        }
        j["children"] = kids;
    }
    if (s.plays) j["plays"] = true;
    return j;
}

json files(const std::map<std::string, std::filesystem::path>& t, const std::filesystem::path& folder) {
    json j = json::object();
    for (auto& [name, file] : t) {
        // Works on the path text alone, without touching the disk: "fonts/face.ttf" under "fonts"
        // becomes "face.ttf". An absolute file has no relative form against a relative folder, so
        // rel is empty and the bare file name is used.
        std::filesystem::path rel = file.lexically_relative(folder);
        j[name] = (rel.empty() ? file.filename() : rel).generic_string();
    }
    return j;
}

json arrangement(const stage::Arrangement& a) {
    json j = {{"name", a.name}, {"width", number(a.width)}, {"height", number(a.height)}};
    if (!a.origins.empty()) {
        json o = json::array();
        for (auto& p : a.origins) o.push_back({{"frame", p.frame}, {"x", number(p.x)}, {"y", number(p.y)}});
        j["origins"] = o;
    }
    if (a.strip)
        j["strip"] = {{"x", number(a.strip->x)},
                      {"y", number(a.strip->y)},
                      {"width", number(a.strip->w)},
                      {"height", number(a.strip->h)}};
    json places = json::array();
    for (auto& p : a.places) {
        json e = {{"clip", p.clip}, {"x", number(p.x)}, {"y", number(p.y)}};
        if (p.scale != 1) e["scale"] = number(p.scale);
        places.push_back(e);
    }
    j["places"] = places;
    json pages = json::array();
    for (auto& p : a.pages)
        pages.push_back({{"panel", p.panel},
                         {"columns", p.columns},
                         {"rows", p.rows},
                         {"cell", number(p.cell)},
                         {"scale", number(p.scale)}});
    j["pages"] = pages;
    return j;
}

}  // namespace

std::string pack_json(const stage::Pack& pack) {
    json doc;
    doc["stage"] = {{"width", pack.stage.width},
                    {"height", pack.stage.height},
                    {"frameRate", number(pack.stage.frame_rate)},
                    {"background", color(pack.stage.background)}};
    if (!pack.arrangements.empty()) {
        json list = json::array();
        for (auto& a : pack.arrangements) list.push_back(arrangement(a));
        doc["arrangements"] = list;
    }
    doc["root"] = pack.root;
    doc["fonts"] = files(pack.fonts, "fonts");
    doc["sounds"] = files(pack.sounds, "sounds");
    std::vector<const stage::Symbol*> syms;
    for (auto& [name, s] : pack.symbols) syms.push_back(&s);
    // The document keeps insertion order, so sorting by name makes the text independent of the
    // order in which pack.symbols is walked. The pointers refer into pack, which must stay
    // unchanged until the loop below is done.
    std::sort(syms.begin(), syms.end(), [](auto* a, auto* b) { return a->name < b->name; });
    json all = json::object();
    for (auto* s : syms) all[s->name] = symbol(*s);
    doc["symbols"] = all;
    // One symbol a line: small enough to read, easy to diff.
    std::string out = "{\n";
    bool first = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        out += first ? "" : ",\n";
        first = false;
        // Dumping the key as a JSON string adds the quotes and escapes. dump throws on text that
        // is not valid UTF-8.
        out += "  " + json(it.key()).dump() + ": ";
        if (it.key() != "symbols") {
            out += it.value().dump();
            continue;
        }
        out += "{\n";
        bool f2 = true;
        for (auto s = it.value().begin(); s != it.value().end(); ++s) {
            // The separator goes before each entry but the first, so no comma trails the last one.
            out += f2 ? "" : ",\n";
            f2 = false;
            out += "    " + json(s.key()).dump() + ": " + s.value().dump();
        }
        out += "\n  }";
    }
    return out + "\n}\n";
}

std::string write_file(const std::filesystem::path& file, const void* data, std::size_t size) {
    auto written = posix::write_file_atomically(file, data, size);
    // The error is taken as an errno value and turned into readable text after the file's name.
    if (posix::failed(written)) return "cannot write " + file.string() + ": " + std::strerror(written.error);
    return {};
}

}  // namespace gen
