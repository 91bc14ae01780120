/*
 * Turns the text of pack.json into a Pack and gathers every problem found as a line that starts
 * with its place in the document. Text that is not JSON stops at once with a line and column;
 * otherwise one Reader walks the tree from read_pack down through symbols, frames and items. A bad
 * value is noted and the walk goes on, so one run can report many faults, and the Pack may be
 * partly filled. The Reader carries the problem list, the count of drawing items and the parsed
 * path data across the whole document, so its limits are per pack, not per symbol.
 */
#include "stage/pack_json.hpp"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "stage/json.hpp"

namespace stage {

using Json = json::Value;

TextPos text_pos(std::string_view text, std::size_t offset) {
    TextPos p;
    // An offset past the end is taken as the end of the text, which keeps the loop inside it.
    if (offset > text.size()) offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        // The newline itself belongs to the line it ends. In "a\nbc", offset 3 passes 'a', the
        // newline and 'b', which gives the second line, column 2.
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++p.column;  // count characters, not UTF-8 continuation bytes
        }
    }
    return p;
}

namespace {

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool whole_number(std::string_view s, int& out) {
    // Nine digits at most: 999999999 still fits a 32-bit int, so the sum below cannot overflow.
    // Signs and spaces are refused, leading zeros are not ("007" is 7), and out is untouched on
    // failure.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

base::Result<Color> parse_color(std::string_view s) {
    // The length is tested before s[0] is read, and both lengths leave an even number of digits
    // after the '#', so the pairs below never run past the end.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return base::fail("not #rrggbb or #rrggbbaa");
    // Alpha starts at 255 and only the nine-character form overwrites it: "#ff8000" gives 255,
    // 128, 0, 255, while "#ff800080" ends in 128.
    std::uint8_t v[4] = {0, 0, 0, 255};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = hex(s[i]), lo = hex(s[i + 1]);
        if (hi < 0 || lo < 0) return base::fail("not a hexadecimal digit");
        v[k] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{v[0], v[1], v[2], v[3]};
}

base::Result<FrameAction> parse_action(std::string_view s) {
    if (s == "stop") return FrameAction{ActionKind::Stop, 0};
    struct Form {
        const char* prefix;
        ActionKind kind;
    };
    // The space is part of each prefix. "goto-stop 12" leaves "12" for whole_number and gives
    // frame 12; a second space would be left over and refused.
    static const Form forms[] = {{"goto-stop ", ActionKind::GotoStop}, {"goto-play ", ActionKind::GotoPlay}};
    for (auto& f : forms) {
        std::size_t n = std::strlen(f.prefix);
        int frame = 0;
        // The prefix must be compared first: s.substr(n) throws when the text is shorter than n,
        // and a matching prefix rules that out.
        if (s.substr(0, n) == f.prefix && whole_number(s.substr(n), frame)) return FrameAction{f.kind, frame};
    }
    return base::fail("not stop, goto-stop N or goto-play N");
}

namespace {

const char* type_name(const Json& j) {
    switch (j.type()) {
        case json::Type::Null: return "null";
        case json::Type::Boolean: return "true/false";
        case json::Type::String: return "a text";
        case json::Type::Array: return "a list";
        case json::Type::Object: return "an object";
        // Whatever is not named above counts as a number, so a further type in json::Type would be
        // described wrongly here until it gets its own case.
        default: return "a number";
    }
}

// Where a value sits in the document: a chain of fields and list places up
// to the top, spelled out only when a problem is reported there.
struct Where {
    const Where* up = nullptr;
    std::string_view key;  // a field (or the whole path at the top)
    long index = -1;       // or a place in a list

    Where field(std::string_view k) const { return {this, k, -1}; }
    Where at(std::size_t i) const { return {this, {}, long(i)}; }
    std::string text() const {
        std::vector<const Where*> chain;
        for (const Where* w = this; w; w = w->up) chain.push_back(w);
        std::string s;
        // From the top down. An empty top adds nothing, and the first key after it gets no dot:
        // top, "symbols", "hero", "frames", 2 becomes symbols.hero.frames[2].
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Where& w = **it;
            if (w.index >= 0) s += "[" + std::to_string(w.index) + "]";
            else if (s.empty()) s = std::string(w.key);
            else (s += '.') += w.key;
        }
        return s;
    }
};

// Walks the document, collecting every problem with its JSON path.
class Reader {
public:
    explicit Reader(std::vector<std::string>& problems) : problems_(problems) {}

    void bad(const Where& path, const std::string& what) { problems_.push_back(path.text() + ": " + what); }

    bool object(const Json& j, const Where& path) {
        if (j.is_object()) return true;
        bad(path, std::string("must be an object { ... }, found ") + type_name(j));
        return false;
    }

    // Reports each field that is not in the known list, but removes nothing and does not stop the
    // caller. A field newly read elsewhere in this class must be added to the matching list, or
    // packs that use it are reported.
    void fields(const Json& obj, const Where& path, std::initializer_list<std::string_view> known) {
        for (auto& m : obj) {
            bool ok = false;
            for (std::string_view k : known)
                if (m.key == k) ok = true;
            if (ok) continue;
            std::string list;
            for (std::string_view k : known) list += std::string(list.empty() ? "" : ", ") + std::string(k);
            bad(path.field(m.key), "unknown field (known here: " + list + ")");
        }
    }

    const Json* field(const Json& obj, const char* key) { return obj.find(key); }

    // The field when it is there and `is` so; else null, and a problem told
    // when it is there but is not (`want` and what was found).
    const Json* typed(const Json& obj, const char* key, const Where& path, bool (Json::*is)() const, const char* want) {
        // Null stands for both missing and wrong type, and only the wrong type has been reported.
        // A caller that requires the field asks field() again before it complains, as read_item
        // does for "kind", so one fault does not give two lines.
        const Json* v = field(obj, key);
        if (v && !(v->*is)()) {
            bad(path.field(key), std::string("must be ") + want + ", found " + type_name(*v));
            return nullptr;
        }
        return v;
    }

    // Like the other typed getters, writes out only on success, so a default set beforehand
    // survives a missing or bad field. The false result does not tell these two apart.
    bool number(const Json& obj, const char* key, const Where& path, double& out) {
        const Json* v = typed(obj, key, path, &Json::is_number, "a number");
        if (!v) return false;
        if (!std::isfinite(v->number())) {
            bad(path.field(key), std::string("must be a number, found ") + type_name(*v));
            return false;
        }
        out = v->number();
        return true;
    }

    bool integer(const Json& obj, const char* key, const Where& path, long& out) {
        const Json* v = typed(obj, key, path, &Json::is_number, "a whole number");
        if (!v) return false;
        double d = v->number();
        // A value such as 2.0 passes and 2.5 does not. The limit of 1e9 also keeps the casts
        // exact: it is below 2147483647, so the int overload can narrow the result without a check
        // of its own.
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 1e9) {
            bad(path.field(key), "must be a whole number, found " + json::dump(*v));
            return false;
        }
        out = static_cast<long>(d);
        return true;
    }

    bool integer(const Json& obj, const char* key, const Where& path, int& out) {
        long v = 0;
        if (!integer(obj, key, path, v)) return false;
        out = static_cast<int>(v);
        return true;
    }

    bool string(const Json& obj, const char* key, const Where& path, std::string& out) {
        const Json* v = typed(obj, key, path, &Json::is_string, "a text in quotes");
        if (!v) return false;
        // An empty text counts as present and gives true, so callers that need a real name test
        // for emptiness as well.
        out = std::string(v->text());
        return true;
    }

    bool boolean(const Json& obj, const char* key, const Where& path, bool& out) {
        const Json* v = typed(obj, key, path, &Json::is_boolean, "true or false");
        if (!v) return false;
        out = v->boolean();
        return true;
    }

    bool color_value(const Json& v, const Where& path, Color& out) {
        if (v.is_string()) {
            if (auto c = parse_color(v.text())) {
                out = c.value();
                return true;
            }
        }
        bad(path, "bad colour " + json::dump(v) + " (write \"#rrggbb\" or \"#rrggbbaa\")");
        return false;
    }

    // A colour field that also takes "none".
    enum class Col { Absent, None, Set, Bad };
    // Four results, because read_paint must tell silence from "none" and from a bad colour: only
    // silence may lead to the default black fill. Out changes only on Set.
    Col color(const Json& obj, const char* key, const Where& path, Color& out) {
        const Json* v = field(obj, key);
        if (!v) return Col::Absent;
        if (v->is_string() && v->text() == "none") return Col::None;
        return color_value(*v, path.field(key), out) ? Col::Set : Col::Bad;
    }

    // A file name inside one of the pack's folders: relative, never leaving it.
    bool file_name(const Json& v, const Where& path, std::string& out) {
        if (!v.is_string()) {
            bad(path, std::string("must be a file name in quotes, found ") + type_name(v));
            return false;
        }
        out = std::string(v.text());
        // A path handed to the system as a C string ends at the first NUL, so the name opened
        // would be shorter than the name checked.
        if (out.find('\0') != std::string::npos) {
            bad(path, "holds a NUL character (\\u0000), which no file name can");
            return false;
        }
        std::filesystem::path p(out);
        // Judged by spelling alone, without touching the disk. An empty name is refused too, and
        // so is "a/../b.ttf", although it would come back into the folder.
        bool escapes = out.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory();
        for (auto& part : p)
            if (part == "..") escapes = true;
        if (escapes) {
            bad(path, "\"" + out + "\" must be a plain file name inside the folder (no '/' at the start, no '..')");
            return false;
        }
        return true;
    }

    void read_stage(const Json& j, StageInfo& st) {
        const Where top, path = top.field("stage");
        if (!object(j, path)) return;
        fields(j, path, {"width", "height", "frameRate", "background"});
        integer(j, "width", path, st.width);
        integer(j, "height", path, st.height);
        number(j, "frameRate", path, st.frame_rate);
        if (const Json* v = field(j, "background")) color_value(*v, path.field("background"), st.background);
    }

    // A missing field gives false without a problem line, which is left to the caller. Out is
    // written before the sign is tested, so after false it may hold the refused zero or negative
    // value.
    bool positive(const Json& obj, const char* key, const Where& path, double& out) {
        if (!number(obj, key, path, out)) return false;
        if (out > 0) return true;
        bad(path.field(key), "must be more than 0");
        return false;
    }

    // Reads a list of objects into out, one default-made Row each. The read callback fills the row
    // and says whether to keep it; it reports its own problems. An absent list is no problem and
    // leaves out as it was.
    template <class Row, class Read>
    void rows(const Json& obj, const char* key, const Where& path, std::vector<Row>& out, Read read) {
        const Json* list = field(obj, key);
        if (!list) return;
        const Where lp = path.field(key);
        if (!list->is_array()) {
            bad(lp, std::string("must be a list [ ... ], found ") + type_name(*list));
            return;
        }
        std::size_t i = 0;
        for (auto& m : *list) {
            const Json& e = m.value;
            // The place is counted before any entry is skipped, so the number in a problem is the
            // one in the document, even when out has fewer rows.
            const Where ep = lp.at(i++);
            if (!object(e, ep)) continue;
            Row r;
            if (read(e, ep, r)) out.push_back(std::move(r));
        }
    }

    // Only fills and reports; whether the arrangement is kept is decided by the callback in
    // read_pack, which tests the name and both sizes again.
    void read_arrangement(const Json& j, const Where& path, Arrangement& a) {
        fields(j, path, {"name", "width", "height", "origins", "strip", "places", "pages"});
        if (!string(j, "name", path, a.name) || a.name.empty())
            bad(path.field("name"), "missing: an arrangement needs a name");
        // The test stops at the first failure, so a bad width leaves the height unread and gives
        // one line for the pair.
        if (!positive(j, "width", path, a.width) || !positive(j, "height", path, a.height))
            bad(path, "needs a width and a height more than 0");
        rows(j, "origins", path, a.origins, [&](const Json& e, const Where& ep, Arrangement::Origin& o) {
            fields(e, ep, {"frame", "x", "y"});
            integer(e, "frame", ep, o.frame);
            number(e, "x", ep, o.x), number(e, "y", ep, o.y);
            return true;
        });
        if (const Json* s = field(j, "strip")) {
            const Where sp = path.field("strip");
            if (object(*s, sp)) {
                fields(*s, sp, {"x", "y", "width", "height"});
                Rect r;
                number(*s, "x", sp, r.x), number(*s, "y", sp, r.y);
                // The strip is set only when both sizes are positive; otherwise the half-read
                // rectangle is dropped and a.strip stays as it was.
                if (positive(*s, "width", sp, r.w) && positive(*s, "height", sp, r.h)) a.strip = r;
            }
        }
        rows(j, "places", path, a.places, [&](const Json& e, const Where& ep, Arrangement::Place& p) {
            fields(e, ep, {"clip", "x", "y", "scale"});
            // A nameless place is dropped by the return below, but its other fields are still read
            // first, so their problems show in the same run.
            bool named = string(e, "clip", ep, p.clip) && !p.clip.empty();
            if (!named) bad(ep.field("clip"), "missing: a place names the clip it moves");
            number(e, "x", ep, p.x), number(e, "y", ep, p.y);
            if (field(e, "scale")) positive(e, "scale", ep, p.scale);
            return named;
        });
        rows(j, "pages", path, a.pages, [&](const Json& e, const Where& ep, Arrangement::Pages& p) {
            fields(e, ep, {"panel", "columns", "rows", "cell", "scale"});
            bool named = string(e, "panel", ep, p.panel) && !p.panel.empty();
            if (!named) bad(ep.field("panel"), "missing: pages name their panel");
            integer(e, "columns", ep, p.columns), integer(e, "rows", ep, p.rows);
            // Tests the values held after reading, so a missing or mistyped count is judged by its
            // default. The largest grid allowed is 1000 by 1000, a million cells.
            if (p.columns < 1 || p.rows < 1 || p.columns > 1000 || p.rows > 1000) {
                bad(ep, "columns and rows must be 1 to 1000");
                return false;
            }
            positive(e, "cell", ep, p.cell);
            if (field(e, "scale")) positive(e, "scale", ep, p.scale);
            return named;
        });
    }

    void read_files(const Json& j, const Where& path, const std::filesystem::path& folder,
                    std::map<std::string, std::filesystem::path>& out) {
        if (!object(j, path)) return;
        for (auto& m : j) {
            std::string name;
            // The entry "title": "Title.ttf" under fonts becomes fonts/Title.ttf, a path still
            // relative to the pack. Nothing is opened here, and a refused name leaves no entry.
            if (file_name(m.value, path.field(m.key), name)) out[std::string(m.key)] = folder / name;
        }
    }

    void read_paint(const Json& j, const Where& path, Paint& paint) {
        Color c;
        // The same c serves fill and stroke, which works because it is used only after Set. A fill
        // of "none" leaves paint.fill alone and also prevents the default black, so an item may
        // have no paint.
        Col f = color(j, "fill", path, c);
        if (f == Col::Set) paint.fill = c;
        Col s = color(j, "stroke", path, c);
        if (s == Col::Set) paint.stroke = c;
        number(j, "strokeWidth", path, paint.stroke_width);
        if (const Json* g = field(j, "gradient")) read_gradient(*g, path.field("gradient"), paint);
        // Nothing said about paint: a plain black fill, so that a bare shape shows.
        if (f == Col::Absent && s == Col::Absent && !field(j, "gradient")) paint.fill = Color{};
    }

    void read_gradient(const Json& j, const Where& path, Paint& paint) {
        if (!object(j, path)) return;
        fields(j, path, {"type", "x0", "y0", "x1", "y1", "r", "stops"});
        // Built aside and moved into paint only at the end, so a gradient without a list of stops
        // leaves paint.gradient untouched.
        Gradient g;
        // A missing type means linear. An unknown one is reported and then read on as linear, so
        // that faults in its stops are found too.
        std::string type = "linear";
        string(j, "type", path, type);
        if (type == "radial") {
            g.radial = true;
        } else if (type != "linear") {
            bad(path.field("type"), "\"" + type + "\" is not a gradient type (linear or radial)");
        }
        number(j, "x0", path, g.x0);
        number(j, "y0", path, g.y0);
        number(j, "x1", path, g.x1);
        number(j, "y1", path, g.y1);
        number(j, "r", path, g.r);
        const Json* stops = field(j, "stops");
        const Where sp = path.field("stops");
        if (!stops || !stops->is_array()) {
            bad(sp, "must be a list of [offset, \"#colour\"] pairs");
            return;
        }
        for (std::size_t i = 0; i < stops->size(); ++i) {
            const Json& s = (*stops)[i];
            const Where ip = sp.at(i);
            // The order of the tests matters: s[0] may be looked at only once s is known to be a
            // list of two. A bad pair is skipped and the other stops are kept.
            if (!s.is_array() || s.size() != 2 || !s[0].is_number()) {
                bad(ip, "must be a pair [offset, \"#colour\"], found " + json::dump(s));
                continue;
            }
            GradientStop st;
            st.offset = s[0].number();
            if (color_value(s[1], ip, st.color)) g.stops.push_back(st);
        }
        paint.gradient = std::move(g);
    }

    void read_place(const Json& j, const Where& path, Matrix& m) {
        // The defaults are no move, no turn and full size, so any field may be left out. The
        // matrix is replaced in every case, even when none of them is given.
        double x = 0, y = 0, sx = 1, sy = 1, rot = 0;
        number(j, "x", path, x);
        number(j, "y", path, y);
        number(j, "scaleX", path, sx);
        number(j, "scaleY", path, sy);
        number(j, "rotation", path, rot);
        m = Matrix::place(x, y, sx, sy, rot);
    }

    void read_box(const Json& j, const Where& path, DrawItem& it) {
        number(j, "x", path, it.x);
        number(j, "y", path, it.y);
        number(j, "w", path, it.w);
        number(j, "h", path, it.h);
    }

    // False means that the item is dropped: it is no object, its kind is missing or unknown, or
    // its path data does not parse. Lesser faults, such as a bad colour, are reported and the item
    // is kept.
    bool read_item(const Json& j, const Where& path, DrawItem& it) {
        if (!object(j, path)) return false;
        std::string kind;
        if (!string(j, "kind", path, kind)) {
            if (!field(j, "kind")) bad(path, "has no \"kind\" (rect, roundrect, ellipse, path, text, image or use)");
            return false;
        }
        if (kind == "rect" || kind == "ellipse") {
            it.kind = kind == "rect" ? ItemKind::Rect : ItemKind::Ellipse;
            // Each kind has its own list of known fields, so "radius" is fine on a roundrect but
            // reported as unknown on a rect.
            fields(j, path, {"kind", "x", "y", "w", "h", "fill", "stroke", "strokeWidth", "gradient"});
            read_box(j, path, it);
            read_paint(j, path, it.paint);
        } else if (kind == "roundrect") {
            it.kind = ItemKind::RoundRect;
            fields(j, path, {"kind", "x", "y", "w", "h", "radius", "fill", "stroke", "strokeWidth", "gradient"});
            read_box(j, path, it);
            number(j, "radius", path, it.radius);
            read_paint(j, path, it.paint);
        } else if (kind == "path") {
            it.kind = ItemKind::Path;
            fields(j, path, {"kind", "d", "fill", "stroke", "strokeWidth", "gradient"});
            if (!string(j, "d", path, it.path_data)) {
                if (!field(j, "d")) bad(path, "a path needs \"d\", its SVG path data");
            } else {
                // Most path data is a repeat (a shape in many frames and
                // buttons): each text is parsed and bounded once.
                auto seen = parsed_paths_.find(it.path_data);
                if (seen == parsed_paths_.end()) {
                    auto parsed = parse_path(it.path_data);
                    if (!parsed) {
                        bad(path.field("d"), "bad path data: " + parsed.error());
                        // Failed data is not remembered, so the same bad text is reported at each
                        // place where it is used.
                        return false;
                    }
                    // The bounds and the range test must come before the parsed path is moved into
                    // the table below.
                    Rect bounds = path_bounds(parsed.value());
                    // Once one path is out of range the flag stays false for the whole pack.
                    // Repeated texts need no new test, since their first use has already counted.
                    paths_in_range_ = paths_in_range_ && points_in_range(parsed.value());
                    seen = parsed_paths_.try_emplace(it.path_data, std::move(parsed.value()), bounds).first;
                }
                it.path = seen->second.first;
                it.bounds = seen->second.second;
            }
            read_paint(j, path, it.paint);
        } else if (kind == "text") {
            it.kind = ItemKind::Text;
            fields(j, path, {"kind", "x", "y", "w", "h", "text", "font", "size", "color", "align", "lineHeight"});
            read_box(j, path, it);
            string(j, "text", path, it.text);
            string(j, "font", path, it.font);
            number(j, "size", path, it.size);
            number(j, "lineHeight", path, it.line_height);
            if (const Json* c = field(j, "color")) color_value(*c, path.field("color"), it.color);
            std::string align = "left";
            // Checked only when the field is a text; otherwise the item keeps the alignment it was
            // made with.
            if (string(j, "align", path, align)) {
                if (align == "left") it.align = TextAlign::Left;
                else if (align == "center") it.align = TextAlign::Center;
                else if (align == "right") it.align = TextAlign::Right;
                else bad(path.field("align"), "\"" + align + "\" is not left, center or right");
            }
        } else if (kind == "image") {
            it.kind = ItemKind::Image;
            fields(j, path, {"kind", "x", "y", "w", "h", "file"});
            read_box(j, path, it);
            if (const Json* f = field(j, "file")) file_name(*f, path.field("file"), it.image);
            else bad(path, "an image needs \"file\", a file under images/");
        } else if (kind == "use") {
            it.kind = ItemKind::Use;
            fields(j, path, {"kind", "symbol", "frame", "x", "y", "scaleX", "scaleY", "rotation"});
            // The name is taken as it is, without a look at pack.symbols, because the symbol may
            // be defined further down in the document.
            if (!string(j, "symbol", path, it.symbol) && !field(j, "symbol"))
                bad(path, "a use needs \"symbol\", the symbol to draw");
            integer(j, "frame", path, it.frame);
            read_place(j, path, it.transform);
        } else {
            bad(path.field("kind"),
                "\"" + kind + "\" is not a drawing kind (rect, roundrect, ellipse, path, text, image or use)");
            return false;
        }
        return true;
    }

    // Expands the entries into sym.frames, one element per frame shown, so three entries with a
    // repeat of 10 each make 30 frames. Breaking either limit ends this symbol's list; the frames
    // added before it stay.
    void read_frames(const Json& j, const Where& path, Symbol& sym) {
        if (!j.is_array()) {
            bad(path, std::string("must be a list of frame entries [ {...}, ... ], found ") + type_name(j));
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Where fp = path.at(i);
            const Json& f = j[i];
            if (!object(f, fp)) continue;
            fields(f, fp, {"items", "action", "repeat"});
            FrameDef def;
            if (const Json* items = field(f, "items")) {
                const Where ip = fp.field("items");
                if (!items->is_array()) {
                    bad(ip, std::string("must be a list of drawing items, found ") + type_name(*items));
                } else {
                    def.items.reserve(items->size());
                    for (std::size_t k = 0; k < items->size(); ++k) {
                        DrawItem it;
                        if (read_item((*items)[k], ip.at(k), it)) def.items.push_back(std::move(it));
                    }
                }
            }
            std::string action;
            if (string(f, "action", fp, action)) {
                if (auto a = parse_action(action)) def.action = a.value();
                else bad(fp.field("action"), "\"" + action + "\" is not an action (stop, goto-stop N or goto-play N)");
            }
            long repeat = 1;
            if (integer(f, "repeat", fp, repeat) && repeat < 1) {
                // Reported and then treated as 1, so the entry still gives a frame and the sums
                // below work with a positive count.
                bad(fp.field("repeat"), "must be 1 or more, found " + std::to_string(repeat));
                repeat = 1;
            }
            // Tested before any copy is made, so a repeat of 1000000000 costs a problem line and
            // not the memory.
            if (static_cast<long>(sym.frames.size()) + repeat > kMaxFrames) {
                bad(fp, "too many frames: a symbol has at most " + std::to_string(kMaxFrames));
                return;
            }
            // Each repeat is a frame of its own in memory: what they hold together is capped.
            const double held = double(def.items.size()) * double(repeat);
            // The total runs over all symbols: 500 items repeated 40 times add 20000 to it. As
            // doubles, the product and the sum cannot wrap, whatever the repeat.
            if (items_held_ + held > double(kMaxPackItems)) {
                bad(fp, "the pack would hold " + std::to_string(long(items_held_ + held)) +
                            " drawing items with this frame's " + std::to_string(def.items.size()) + " items " +
                            (repeat > 1 ? "repeated " + std::to_string(repeat) + " times" : std::string("added")) +
                            ", more than the " + std::to_string(kMaxPackItems) + " a pack may hold");
                return;
            }
            items_held_ += held;
            // A repeat of 3 makes two copies here and moves the original in as the third. The move
            // has to come last, since def is no longer usable after it. The action is copied along
            // with the items.
            for (long r = 1; r < repeat; ++r) sym.frames.push_back(def);
            sym.frames.push_back(std::move(def));
        }
    }

    void read_children(const Json& j, const Where& path, Symbol& sym) {
        if (!j.is_array()) {
            bad(path, std::string("must be a list of placed children [ {...}, ... ], found ") + type_name(j));
            return;
        }
        // An upper bound: children without a usable name or symbol are left out below.
        sym.children.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Where cp = path.at(i);
            const Json& c = j[i];
            if (!object(c, cp)) continue;
            fields(c, cp, {"name", "symbol", "x", "y", "scaleX", "scaleY", "rotation", "from", "to", "label"});
            Placement pl;
            bool named = string(c, "name", cp, pl.name);
            if (!named && !field(c, "name")) bad(cp, "has no \"name\" (its instance name)");
            bool has_symbol = string(c, "symbol", cp, pl.symbol);
            if (!has_symbol && !field(c, "symbol")) bad(cp, "has no \"symbol\" (the symbol it places)");
            read_place(c, cp, pl.transform);
            integer(c, "from", cp, pl.from);
            // Must stand between the two reads: "to" defaults to the "from" just read, so a child
            // with only "from": 5 spans 5 to 5.
            pl.to = pl.from;
            integer(c, "to", cp, pl.to);
            string(c, "label", cp, pl.label);
            // The other fields have been read by now even for a child that is dropped, so all its
            // problems are known.
            if (named && has_symbol) sym.children.push_back(std::move(pl));
        }
    }

    void read_symbol(const Json& j, const Where& path, Symbol& sym) {
        if (!object(j, path)) return;
        fields(j, path, {"frames", "children", "plays"});
        if (const Json* f = field(j, "frames")) read_frames(*f, path.field("frames"), sym);
        // Also covers a list that was empty, of the wrong type, or had no entry that could be
        // used.
        if (sym.frames.empty()) sym.frames.resize(1);  // no frames given: one empty frame
        if (const Json* c = field(j, "children")) read_children(*c, path.field("children"), sym);
        boolean(j, "plays", path, sym.plays);
    }

    void read_pack(const Json& doc, Pack& pack) {
        // Two starting points: "pack.json" names the document itself when it is not an object,
        // while the empty top lets all other paths begin with their field, as in stage.width.
        const Where top, file{nullptr, "pack.json"};
        if (!object(doc, file)) return;
        fields(doc, top, {"stage", "arrangements", "root", "fonts", "sounds", "symbols"});
        if (const Json* s = field(doc, "stage")) read_stage(*s, pack.stage);
        rows(doc, "arrangements", top, pack.arrangements, [&](const Json& e, const Where& ep, Arrangement& a) {
            read_arrangement(e, ep, a);
            // Sizes are tested again because the reader may have left a refused or unread value in
            // them.
            return !a.name.empty() && a.width > 0 && a.height > 0;
        });
        string(doc, "root", top, pack.root);
        if (const Json* f = field(doc, "fonts")) read_files(*f, top.field("fonts"), "fonts", pack.fonts);
        if (const Json* s = field(doc, "sounds")) read_files(*s, top.field("sounds"), "sounds", pack.sounds);
        const Json* syms = field(doc, "symbols");
        if (!syms) {
            bad(top.field("symbols"), "missing: a pack needs its symbols");
            return;
        }
        const Where symbols = top.field("symbols");
        if (!object(*syms, symbols)) return;
        pack.symbols.reserve(syms->size());
        for (auto& m : *syms) {
            std::string name(m.key);
            // The entry is made before its content is read, so a symbol with faults still exists
            // under its name. Reading it adds nothing to pack.symbols, so the reference stays
            // good.
            Symbol& sym = pack.symbols[name];
            sym.name = name;
            read_symbol(m.value, symbols.field(m.key), sym);
        }
    }

private:
    // The caller's list, held by reference: it must outlive the Reader, and lines already in it
    // are kept.
    std::vector<std::string>& problems_;
    double items_held_ = 0;                                                // drawing items in every frame read so far
    // Keyed by the exact text, so two spellings of one shape are parsed separately.
    std::unordered_map<std::string, std::pair<Path, Rect>> parsed_paths_;  // with its bounds

public:
    // Stays true for a pack without any path. It means something only after read_pack has
    // finished.
    bool paths_in_range_ = true;  // of every path parsed so far
};

}  // namespace

// True means only that the text was valid JSON; whether the pack is usable shows in problems,
// which the caller must look at as well. On false, pack and paths_in_range are untouched. The
// paths_in_range pointer may be null.
bool read_pack_json(std::string_view text, Pack& pack, std::vector<std::string>& problems, bool* paths_in_range) {
    json::Document doc;
    json::ParseError err;
    if (!json::parse(text, doc, err)) {
        TextPos p = text_pos(text, err.offset);
        problems.push_back("pack.json: line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": " +
                           err.reason);
        return false;
    }
    // One Reader for the whole document, so that the item count and the parsed paths are shared by
    // all symbols.
    Reader reader(problems);
    reader.read_pack(doc.root, pack);
    if (paths_in_range) *paths_in_range = reader.paths_in_range_;
    return true;
}

}  // namespace stage
