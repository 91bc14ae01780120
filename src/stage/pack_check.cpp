// validate(): whether a pack in memory makes sense and holds what the app
// reaches. Each problem is one line an artist can act on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stage/artwork.hpp"
#include "stage/loader.hpp"
#include "stage/nesting.hpp"
#include "stage/media_check.hpp"
#include "stage/pack_files.hpp"

namespace stage {

namespace {

// Checks a pack held in memory and gathers one text line for each problem it finds, changing
// nothing in the pack. validate() makes a Checker and calls its all(), which goes over the stage,
// the font and sound files, then each symbol with its frames and placements, then the nesting.
// Only when the nesting can be walked and the root exists does it follow the app's requirements
// down from the root. The helpers here return an empty string for "nothing wrong", and the Checker
// puts the locator before whatever else they return. Pictures are decoded along the way when the
// caller gives a map to hold them.
const char* kind_name(ItemKind k) {
    switch (k) {
        case ItemKind::Rect: return "rect";
        case ItemKind::RoundRect: return "roundrect";
        case ItemKind::Ellipse: return "ellipse";
        case ItemKind::Path: return "path";
        case ItemKind::Text: return "text";
        case ItemKind::Image: return "image";
        case ItemKind::Use: return "use";
    }
    return "?";
}

// Spells an action for messages only. A frame number is added just for the two goto kinds, so
// GotoPlay to frame 12 reads "goto-play 12".
std::string action_text(const FrameAction& a) {
    switch (a.kind) {
        case ActionKind::None: return "none";
        case ActionKind::Stop: return "stop";
        case ActionKind::GotoStop: return "goto-stop " + std::to_string(a.frame);
        case ActionKind::GotoPlay: return "goto-play " + std::to_string(a.frame);
    }
    return "?";
}

std::string num(double v) {
    // Whole numbers skip the float formatting: most messages are built
    // whether or not they are needed.
    if (v == std::floor(v) && std::abs(v) < 1e15 && !std::signbit(v)) return std::to_string(static_cast<long long>(v));
    // Reached for negative whole numbers and for minus zero, which prints as "-0". The sign is
    // written by hand because the conversion to an integer would drop it from a zero.
    if (v == std::floor(v) && std::abs(v) < 1e15) return "-" + std::to_string(static_cast<long long>(-v));
    // Written as a negated comparison so that NaN lands here too, beside infinities and values of
    // 1e15 or more. The first two tests let none of these reach the cast to long long, which could
    // not hold them all.
    if (!(std::abs(v) < 1e15)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    std::string s = std::to_string(v);
    // std::to_string gives six decimals, so 2.5 arrives as "2.500000" and leaves as "2.5". A value
    // too small for six decimals, such as 0.0000001, is cut to "0." and then loses its point,
    // giving "0".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Both ends are inclusive: 3 and 3 give "frame 3", 3 and 5 give "frames 3-5".
std::string span_text(int from, int to) {
    return from == to ? "frame " + std::to_string(from) : "frames " + std::to_string(from) + "-" + std::to_string(to);
}

// Sane ranges for the numbers the walk multiplies: far past any stage,
// short of what makes a draw or a save never end.
constexpr double kMaxCoordinate = kMaxPathCoordinate;  // positions, sizes, radii, path points
constexpr double kMaxScale = 100;                      // each entry of a scale-and-rotate
constexpr double kMaxLineHeight = 100;
constexpr double kMaxStroke = 1000;

// "" when `v` lies in [lo, hi], else what is wrong with it.
std::string outside(const char* field, double v, double lo, double hi) {
    // NaN fails both comparisons, so it falls through to the message and is named "not finite"
    // there. Both bounds themselves are allowed.
    if (v >= lo && v <= hi) return {};
    return std::string(field) + " is " + (std::isfinite(v) ? num(v) : std::string("not finite")) + ", outside " +
           num(lo) + " to " + num(hi);
}

// Whether a transform passes transform_problem's checks, without a word.
bool transform_fine(const Matrix& m) {
    // Each comparison is false for NaN, so a transform with a NaN entry is never fine. Keep these
    // limits the same as those in transform_problem, which returns at once when this passes.
    return std::abs(m.a) <= kMaxScale && std::abs(m.b) <= kMaxScale && std::abs(m.c) <= kMaxScale &&
           std::abs(m.d) <= kMaxScale && std::abs(m.tx) <= kMaxCoordinate && std::abs(m.ty) <= kMaxCoordinate &&
           m.invertible();
}

// What is wrong with a transform, or "".
std::string transform_problem(const Matrix& m) {
    if (transform_fine(m)) return {};
    // Finiteness is tested before the limits, because an infinite entry would also exceed them and
    // be reported as a scale or a move instead.
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v)) return "transform is not finite";
    for (double v : {m.a, m.b, m.c, m.d})
        if (std::abs(v) > kMaxScale)
            return "transform scales by " + num(axis_scale(m)) + ", more than " + num(kMaxScale);
    for (double v : {m.tx, m.ty})
        if (std::abs(v) > kMaxCoordinate) return "transform moves by " + num(v) + ", beyond " + num(kMaxCoordinate);
    // A flat transform (a scale of 0 or near it) has no inverse: what it
    // holds could be neither drawn nor tapped.
    if (!m.invertible()) return "transform flattens what it holds to nothing (a scale of 0 or near it)";
    return {};
}

// Text is drawn and laid out whole: its size is capped, and it must be
// characters a font can draw (no noncharacters, valid UTF-8).
constexpr std::size_t kMaxTextBytes = 64 * 1024;

// Decodes the text one code point at a time and returns the first fault, so one text gives at most
// one problem. The size is tested first, which bounds the work of the loop. An empty text passes.
std::string text_problem(const std::string& s) {
    if (s.size() > kMaxTextBytes)
        return "text is " + std::to_string(s.size()) + " bytes long, more than " + std::to_string(kMaxTextBytes);
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow: 0 for ASCII, then 1,
        // 2 or 3. A byte that can start no character, such as a stray continuation byte, gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Keeps only the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for n of 1,
        // 2 or 3. For the bytes C3 A9 this leaves 3, and the loop below makes it 3 << 6 | 0x29,
        // which is U+00E9.
        std::uint32_t cp = n <= 0 ? c : c & (0x3Fu >> n);
        // The last continuation byte must lie inside the string before the loop reads it. With n
        // of 2 at byte 4, a string of 6 bytes fails since 6 < 6 is false, while one of 7 passes.
        bool ok = n >= 0 && i + std::size_t(n) < s.size() + (n == 0);
        for (int k = 1; ok && k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (d >> 6) == 2;
            cp = cp << 6 | (d & 0x3Fu);
        }
        // The least code point that needs n continuation bytes. A smaller value was written longer
        // than it has to be, which UTF-8 forbids: C0 80 decodes to 0, below 0x80. The index is
        // kept at 0 when n is -1.
        static const std::uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kLeast[n < 0 ? 0 : n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return "text is not valid UTF-8 at byte " + std::to_string(i);
        // Noncharacters are the block FDD0 to FDEF and the last two code points of each plane. The
        // mask ignores the plane and the lowest bit, so U+1FFFE and U+1FFFF both match.
        if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) {
            char u[16];
            std::snprintf(u, sizeof u, "U+%04X", unsigned(cp));
            return std::string("text holds ") + u + ", a noncharacter no font draws";
        }
        if (cp == 0) return "text holds a NUL character (\\u0000)";
        // Steps past the lead byte and its n continuation bytes. By now n is 0 to 3, since -1 has
        // already returned.
        i += std::size_t(n) + 1;
    }
    return {};
}

// A std::string can carry a NUL in its middle, so the whole length is searched. An empty name
// passes here; symbol() tests for an empty instance name itself.
std::string name_problem(const std::string& name) {
    if (name.find('\0') != std::string::npos) return "the name holds a NUL character (\\u0000)";
    return {};
}

std::string path_problem(const Path& path) {
    // The quick answer for nearly every path. The loop after it runs only to find the first point
    // to quote, and its negated test takes in NaN coordinates as well.
    if (points_in_range(path)) return {};
    for (const PathCmd& c : path.cmds)
        for (const Point& q : c.p)
            if (!(std::abs(q.x) <= kMaxCoordinate && std::abs(q.y) <= kMaxCoordinate))
                return "path reaches (" + num(q.x) + ", " + num(q.y) + "), beyond " + num(kMaxCoordinate);
    return {};
}

// "" when `file` is a file inside the pack, else the end of a problem line.
std::string file_problem(const std::filesystem::path& dir, const std::filesystem::path& file, const char* folder) {
    auto resolved = resolve_pack_file(dir, file);
    if (resolved) return {};
    const std::string& why = resolved.error();
    // Matched on the exact words "not found", to name the folder where the file belongs. Any other
    // reason is put after the file's path as it stands, so it has to read well there.
    if (why == "not found") return "file " + file.filename().string() + " not found in " + folder + "/";
    return "file " + file.generic_string() + " " + why;
}

// Holds what one run of the checks shares: the output list, the pictures decoded so far, and the
// sets that keep one fault from being reported again. The sets are not cleared, so an instance
// serves a single call of all().
class Checker {
public:
    // The pack and the output list are held by reference and must outlive the checker. A null
    // `decoded` means pictures are only checked, not kept. `paths_checked` lets plainly_fine()
    // skip going over the points of each path again.
    Checker(const Pack& pack, std::vector<std::string>& out, std::map<std::string, Picture>* decoded,
            const MediaLimits& limits, bool paths_checked)
        : pack_(pack), out_(out), decoded_(decoded), limits_(limits), paths_checked_(paths_checked) {}

    // The order matters: the problems come out in the order of the steps, and the requirements are
    // followed last because they walk from the root through the symbols' children. Problems of the
    // symbols and the nesting are therefore listed even when the root is missing.
    void all(const Requirements& reached) {
        stage_info();
        files("fonts", pack_.fonts);
        files("sounds", pack_.sounds);
        std::vector<const Symbol*> syms;
        syms.reserve(pack_.symbols.size());
        for (auto& [name, s] : pack_.symbols) syms.push_back(&s);
        // Sorted by name so that the problem lines come in the same order whatever order the
        // pack's table is iterated in.
        std::sort(syms.begin(), syms.end(), [](const Symbol* a, const Symbol* b) { return a->name < b->name; });
        for (const Symbol* s : syms) symbol(*s);
        bool walkable = check_nesting(pack_, syms, out_, cyclic_);
        const Symbol* root = pack_.find(pack_.root);
        if (!root) {
            out_.push_back("root: the root symbol \"" + pack_.root + "\" is not among the symbols");
            return;
        }
        if (!walkable) return;  // walking a looped or endless tree proves nothing
        for (auto& r : reached) {
            // Sounds and fonts are looked up by their whole name in a flat table. Only the other
            // kinds have their path split at dots and followed through placements.
            if (r.kind == Needs::Sound) named("sounds", pack_.sounds, r.path);
            else if (r.kind == Needs::Font) named("fonts", pack_.fonts, r.path);
            else requirement(*root, r);
        }
    }

private:
    template <class Table>
    void named(const char* table, const Table& t, const std::string& name) {
        // Tells only that the name is absent from the table. Whether the file behind a present
        // name can be found was already tested by files().
        if (!t.count(name)) out_.push_back(std::string(table) + "." + name + ": missing");
    }

    void stage_info() {
        auto& st = pack_.stage;
        if (st.width < 1 || st.width > 16384)
            out_.push_back("stage.width: " + std::to_string(st.width) + " is out of range (1 to 16384)");
        if (st.height < 1 || st.height > 16384)
            out_.push_back("stage.height: " + std::to_string(st.height) + " is out of range (1 to 16384)");
        // Negated so that a NaN rate is reported, which `rate <= 0 || rate > 240` would let pass.
        if (!(st.frame_rate > 0 && st.frame_rate <= 240))
            out_.push_back("stage.frameRate: " + num(st.frame_rate) + " is out of range (above 0, at most 240)");
    }

    void files(const char* table, const std::map<std::string, std::filesystem::path>& t) {
        for (auto& [name, file] : t) {
            if (std::string why = file_problem(pack_.dir, file, table); !why.empty())
                out_.push_back(std::string(table) + "." + name + ": " + why);
        }
    }

    // Whether an item passes every check frame_problems makes of it, told
    // without making a message: nearly every item does. Text and pictures
    // are left to the full checks.
    bool plainly_fine(const DrawItem& it) const {
        // NaN is outside every range here, since both comparisons are false for it. An item that
        // holds one goes on to the full checks, which name the field.
        auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
        if (!in(it.radius, 0, kMaxCoordinate) || !in(it.paint.stroke_width, 0, kMaxStroke)) return false;
        if (const auto& g = it.paint.gradient) {
            // The radius of a gradient matters only when it is radial, but r is held to the
            // coordinate limit below in either case, as in frame_problems().
            if (g->stops.empty() || (g->radial && !(g->r > 0))) return false;
            for (auto& st : g->stops)
                if (!in(st.offset, 0, 1)) return false;
            for (double v : {g->x0, g->y0, g->x1, g->y1, g->r})
                if (!(std::abs(v) <= kMaxCoordinate)) return false;
        }
        switch (it.kind) {
            case ItemKind::Rect:
            case ItemKind::RoundRect:
            case ItemKind::Ellipse:
                return in(it.x, -kMaxCoordinate, kMaxCoordinate) && in(it.y, -kMaxCoordinate, kMaxCoordinate) &&
                       in(it.w, 0, kMaxCoordinate) && in(it.h, 0, kMaxCoordinate);
            // A path's x, y, w and h are not tested, here or in frame_problems(): its extent comes
            // from its points.
            case ItemKind::Path: return !it.path.cmds.empty() && (paths_checked_ || points_in_range(it.path));
            case ItemKind::Use: {
                // Takes the symbol already linked to the item when there is one, and otherwise
                // looks it up by name. Frames count from 1, so frame 0 is refused, and a symbol
                // without frames can never be used.
                const Symbol* u = it.used ? it.used : pack_.find(it.symbol);
                return u && it.frame >= 1 && it.frame <= u->frame_count() && transform_fine(it.transform);
            }
            default: return false;
        }
    }

    // Problems of one frame, without the frame's locator.
    std::vector<std::string> frame_problems(const Symbol& s, const FrameDef& f) {
        // The lines carry no symbol or frame, so that symbol() can compare the lists of
        // neighbouring frames and merge equal ones.
        std::vector<std::string> p;
        auto& a = f.action;
        // Only the two goto kinds have a target to test. Frames run from 1 to the symbol's count:
        // in a symbol of 10 frames, goto-stop 10 passes while 0 and 11 are reported.
        if ((a.kind == ActionKind::GotoStop || a.kind == ActionKind::GotoPlay) &&
            (a.frame < 1 || a.frame > s.frame_count()))
            p.push_back("action \"" + action_text(a) + "\" points to frame " + std::to_string(a.frame) +
                        ", which does not exist (the symbol has " + std::to_string(s.frame_count()) + " frames)");
        for (std::size_t i = 0; i < f.items.size(); ++i) {
            const DrawItem& it = f.items[i];
            // An item that passes here gets none of the checks below. A check added below for
            // shapes, paths or uses must also go into plainly_fine(), or it will not run on items
            // that are otherwise fine.
            if (plainly_fine(it)) continue;
            // A message is made only for a check that fails: nearly all pass.
            auto at = [&] { return "items[" + std::to_string(i) + "] (" + kind_name(it.kind) + "): "; };
            auto add = [&](const std::string& what) { p.push_back(at() + what); };
            auto add_if = [&](const std::string& bad) {
                if (!bad.empty()) add(bad);
            };
            auto range = [&](const char* field, double v, double lo, double hi) { add_if(outside(field, v, lo, hi)); };
            // Uses are placed by their transform and paths by their points, so only the other
            // kinds are held to a box.
            if (it.kind != ItemKind::Use && it.kind != ItemKind::Path) {
                if (!(it.w >= 0)) add("w is " + num(it.w) + ", a size cannot be negative");
                if (!(it.h >= 0)) add("h is " + num(it.h) + ", a size cannot be negative");
                range("x", it.x, -kMaxCoordinate, kMaxCoordinate);
                range("y", it.y, -kMaxCoordinate, kMaxCoordinate);
                // Run only when the size is not negative, so that a w of -5 gives one line and not
                // also a second one about the range. Radius, stroke width, text size and line
                // height are split the same way.
                if (it.w >= 0) range("w", it.w, 0, kMaxCoordinate);
                if (it.h >= 0) range("h", it.h, 0, kMaxCoordinate);
            }
            if (it.radius >= 0) range("radius", it.radius, 0, kMaxCoordinate);
            if (it.paint.stroke_width >= 0) range("strokeWidth", it.paint.stroke_width, 0, kMaxStroke);
            if (!(it.radius >= 0)) add("radius is " + num(it.radius) + ", it cannot be negative");
            if (!(it.paint.stroke_width >= 0))
                add("strokeWidth is " + num(it.paint.stroke_width) + ", it cannot be negative");
            if (it.paint.gradient) {
                auto& g = *it.paint.gradient;
                if (g.stops.empty()) add("gradient has no stops");
                for (auto& st : g.stops)
                    if (!(st.offset >= 0 && st.offset <= 1))
                        add("gradient stop offset " + num(st.offset) + " is outside 0 to 1");
                if (g.radial && !(g.r > 0)) add("radial gradient needs r above 0");
                for (double v : {g.x0, g.y0, g.x1, g.y1, g.r})
                    if (!(std::abs(v) <= kMaxCoordinate))
                        add("gradient reaches " + num(v) + ", beyond " + num(kMaxCoordinate));
            }
            switch (it.kind) {
                case ItemKind::Text:
                    add_if(text_problem(it.text));
                    // Zero is refused here, while the range test two lines on allows it; that one
                    // is there for the upper limit.
                    if (!(it.size > 0)) add("size is " + num(it.size) + ", it must be above 0");
                    if (!(it.line_height > 0)) add("lineHeight is " + num(it.line_height) + ", it must be above 0");
                    if (it.size > 0) range("size", it.size, 0, kMaxTextSize);
                    if (it.line_height > 0) range("lineHeight", it.line_height, 0, kMaxLineHeight);
                    if (it.font.empty()) add("has no font (give \"font\", a family from the fonts table)");
                    else if (!pack_.fonts.count(it.font))
                        add("font \"" + it.font + "\" is not in the pack's fonts table");
                    break;
                case ItemKind::Image:
                    // An image item without a name is accepted and no file is looked for.
                    if (!it.image.empty()) {
                        auto file = std::filesystem::path("images") / it.image;
                        if (std::string why = file_problem(pack_.dir, file, "images"); !why.empty()) {
                            // A file that cannot be found is reported for each item that names it,
                            // since it never enters the set of checked pictures.
                            add(why);
                        } else if (checked_pictures_.insert(file.generic_string()).second) {
                            // Reached once per picture file, so a fault in the picture itself is
                            // told at the first item met that uses it. Later items with the same
                            // file add nothing and cost no second decode.
                            auto resolved = resolve_pack_file(pack_.dir, file);
                            if (resolved) add_if(picture(it.image, resolved.value()));
                        }
                    }
                    break;
                case ItemKind::Use: {
                    const Symbol* u = it.used ? it.used : pack_.find(it.symbol);
                    if (!u) add("unknown symbol \"" + it.symbol + "\"");
                    else if (!(it.frame >= 1 && it.frame <= u->frame_count()))
                        add("frame " + std::to_string(it.frame) + " of \"" + it.symbol + "\" does not exist (it has " +
                            std::to_string(u->frame_count()) + " frames)");
                    // Tested even when the symbol is unknown or the frame wrong, so that one run
                    // shows all that is wrong with the item.
                    add_if(transform_problem(it.transform));
                    break;
                }
                case ItemKind::Path:
                    if (it.path.cmds.empty()) add("path has no data (give \"d\")");
                    add_if(path_problem(it.path));
                    break;
                default: break;
            }
        }
        return p;
    }

    // Reports on the symbol itself, then its frames, then its placements. It does not go down into
    // the placed symbols, since all() calls it for each symbol in turn.
    void symbol(const Symbol& s) {
        // Made only for a problem: nearly every symbol has none.
        auto at = [&] { return "symbols." + s.name; };
        if (s.frames.empty()) out_.push_back(at() + ": has no frames");
        if (std::string bad = name_problem(s.name); !bad.empty()) out_.push_back(at() + ": " + bad);
        // Frames given with "repeat" share their problems: report a run once.
        std::vector<std::string> run;
        int run_from = 1;
        // Writes the held problems for the frames from run_from to `last`, and nothing when the
        // run is a clean one.
        auto flush = [&](int last) {
            for (auto& p : run) out_.push_back(at() + ", " + span_text(run_from, last) + ", " + p);
        };
        for (int f = 1; f <= s.frame_count(); ++f) {
            auto p = frame_problems(s, s.frames[f - 1]);
            // A run ends where the list of problems changes. If frames 1 to 3 share a problem and
            // frame 4 has none, frame 4 flushes with last = 3 and the line says "frames 1-3".
            if (p != run) {
                flush(f - 1);
                run = std::move(p);
                run_from = f;
            }
        }
        // The last run has no following frame to end it, so it is written here.
        flush(s.frame_count());

        // Refers to a member that the next call overwrites, so it is good only until
        // placed_twice() runs for another symbol.
        const std::vector<std::size_t>& twice = placed_twice(s);
        for (std::size_t i = 0; i < s.children.size(); ++i) {
            const Placement& pl = s.children[i];
            auto cp = [&] { return at() + ".children[" + std::to_string(i) + "] \"" + pl.name + "\""; };
            if (pl.name.empty()) out_.push_back(cp() + ": the instance name is empty");
            if (std::string bad = name_problem(pl.name); !bad.empty()) out_.push_back(cp() + ": " + bad);
            if (pl.label.size() > kMaxTextBytes)
                out_.push_back(cp() + ": label is " + std::to_string(pl.label.size()) + " bytes long, more than " +
                               std::to_string(kMaxTextBytes));
            if (!pl.resolved && !pack_.find(pl.symbol)) out_.push_back(cp() + ": unknown symbol \"" + pl.symbol + "\"");
            // Both ends are inclusive and count from 1. In a symbol of 10 frames, 3-12 runs past
            // the end and 5-4 is backwards, so both are reported. In a symbol without frames no
            // placement fits.
            if (pl.from < 1 || pl.to < pl.from || pl.to > s.frame_count())
                out_.push_back(cp() + ": placed on frames " + std::to_string(pl.from) + "-" + std::to_string(pl.to) +
                               ", outside " + s.name + "'s frames 1-" + std::to_string(s.frame_count()));
            if (std::string bad = transform_problem(pl.transform); !bad.empty()) out_.push_back(cp() + ": " + bad);
            if (std::size_t j = twice[i]; j != kNone) {
                const Placement& o = s.children[j];
                out_.push_back(cp() + ": the name is already placed on " + span_text(o.from, o.to) + " (children[" +
                               std::to_string(j) + "]); one name, one clip per frame");
            }
        }
    }

    static constexpr std::size_t kNone = std::size_t(-1);

    // For each child, the first earlier child of the same name on a frame
    // it shares, or kNone. Children sorted by name, so that only those of
    // one name are compared: no table of names made per symbol.
    const std::vector<std::size_t>& placed_twice(const Symbol& s) {
        const std::size_t n = s.children.size();
        twice_.assign(n, kNone);
        if (n < 2) return twice_;
        by_name_.resize(n);
        for (std::size_t i = 0; i < n; ++i) by_name_[i] = i;
        // Ties are broken by index, so children of one name stay in the order they were placed.
        // The search below relies on this to find the first earlier one.
        std::sort(by_name_.begin(), by_name_.end(), [&](std::size_t a, std::size_t b) {
            int c = s.children[a].name.compare(s.children[b].name);
            return c < 0 || (c == 0 && a < b);
        });
        // Each round takes one group of equal names, from g up to but not including `end`, and
        // goes on from there.
        for (std::size_t g = 0; g < n;) {
            std::size_t end = g + 1;
            while (end < n && s.children[by_name_[end]].name == s.children[by_name_[g]].name) ++end;
            for (std::size_t x = g + 1; x < end; ++x) {
                const Placement& pl = s.children[by_name_[x]];
                for (std::size_t y = g; y < x; ++y) {
                    const Placement& o = s.children[by_name_[y]];
                    // Two inclusive ranges share a frame when each starts no later than the other
                    // ends. With child 0 on frames 1-5 and child 2 of the same name on 4-8, 1 <= 8
                    // and 4 <= 5 hold, so twice_[2] becomes 0.
                    if (o.from <= pl.to && pl.from <= o.to) {
                        twice_[by_name_[x]] = by_name_[y];
                        break;
                    }
                }
            }
            g = end;
        }
        return twice_;
    }

    // Whether anything on that frame has area: the things a tap can hit.
    bool draws(const Symbol& s, int frame) const {
        struct Area {
            bool found = false;
            bool item(const DrawItem& it) {
                // A path's extent is taken from its points; the other items must have both a width
                // and a height. Each item overwrites `found`, so the walk has to end at the first
                // one with area, which is what returning false asks for.
                found = it.kind == ItemKind::Path ? !path_bounds(it.path).empty() : it.w > 0 && it.h > 0;
                return !found;
            }
            Visit enter(const Nested&) { return Visit::Descend; }
            void leave(const Nested&) {}
        } a;
        walk_artwork(pack_, s, frame, a);
        return a.found;
    }

    // The first child of that name placed on `frame`; `any` the first of
    // that name at all.
    const Placement* placed(const Symbol& parent, std::string_view name, int frame, const Placement** any) {
        *any = nullptr;
        // Children of one name lie side by side in this list in their original order, so the
        // binary search lands on the first and the loop stops at the next name.
        const auto& names = names_of(parent);
        auto it = std::lower_bound(names.begin(), names.end(), name,
                                   [](const NamedChild& c, std::string_view n) { return c.first < n; });
        for (; it != names.end() && it->first == name; ++it) {
            const Placement& pl = parent.children[it->second];
            // Set before the frame test, so that the caller can tell a name that is absent from
            // one that is placed, but on other frames.
            if (!*any) *any = &pl;
            if (frame >= pl.from && frame <= pl.to) return &pl;
        }
        return nullptr;
    }

    // A symbol's children by name, then in their order: made the first time
    // a requirement passes through it (the same few hold every path).
    using NamedChild = std::pair<std::string_view, std::size_t>;
    const std::vector<NamedChild>& names_of(const Symbol& s) {
        // One lookup both finds the list and makes an empty one. An empty list for a symbol
        // without children is kept as well and not built again.
        auto [it, fresh] = names_.try_emplace(&s);
        if (fresh) {
            auto& v = it->second;
            v.reserve(s.children.size());
            // Inserted in their order, each after those of its name: a few
            // dozen children, and less code than a general sort.
            for (std::size_t i = 0; i < s.children.size(); ++i) {
                v.emplace_back(s.children[i].name, i);
                for (std::size_t j = v.size() - 1; j > 0 && v[j].first < v[j - 1].first; --j) std::swap(v[j], v[j - 1]);
            }
        }
        return it->second;
    }

    // Follows a dotted path from the root, one placement for each part, and gives the last one to
    // finish(). It stops at the first step that fails, since nothing below that can be looked up.
    void requirement(const Symbol& root, const Requirement& r) {
        if (r.screen > root.frame_count()) {
            // Many requirements may name the same screen, so a missing screen is reported just
            // once.
            if (root_short_.insert(r.screen).second)
                out_.push_back("root: has " + std::to_string(root.frame_count()) + " frames, needs " +
                               std::to_string(r.screen) + " (one per screen)");
            return;
        }
        const Symbol* parent = &root;
        const Placement* pl = nullptr;
        // Each step's path so far is a prefix of the requirement's own.
        const std::string_view path = r.path;
        std::size_t start = 0;
        while (start <= path.size()) {
            // For "menu.start" the first round has dot = 4, with "menu" as both the part and the
            // path so far. The second starts at 5, finds no dot, and takes "start" as the part and
            // the whole path as `here`.
            std::size_t dot = path.find('.', start);
            std::string_view part = path.substr(start,
                                                dot == std::string_view::npos ? std::string_view::npos : dot - start);
            std::string_view here = path.substr(0, dot);
            // A step that failed before has been reported already. With "menu" missing,
            // "menu.start" gives the line and "menu.quit" ends here in silence.
            if (failed_.count(here)) return;
            // On the root each screen is a frame, so the first part is looked for on the
            // requirement's own screen. Deeper parts are looked for on frame 1 of their parent.
            int frame = parent == &root ? r.screen : 1;
            const Placement* any = nullptr;
            pl = placed(*parent, part, frame, &any);
            if (!pl) {
                failed_.emplace(here);
                const std::string at(here);
                // Three cases: the name is nowhere in the parent, it is on the root but not on
                // this screen, or it is in a deeper symbol but not on frame 1. In the last, start
                // - 1 cuts off the dot, leaving the parent's path.
                if (!any) out_.push_back(at + ": missing");
                else if (parent == &root)
                    out_.push_back(at + ": placed on root " + span_text(any->from, any->to) + ", not on screen " +
                                   std::to_string(r.screen));
                else
                    out_.push_back(at + ": placed on " + span_text(any->from, any->to) + " of " +
                                   std::string(path.substr(0, start - 1)) +
                                   ", not on its frame 1 where the app looks for it");
                return;
            }
            const Symbol* s = pl->resolved ? pl->resolved : pack_.find(pl->symbol);
            if (!s) {
                failed_.emplace(here);  // reported with the symbol
                return;
            }
            // No dot is left, so this part is the target itself and the requirement's remaining
            // demands are tested on it.
            if (dot == std::string_view::npos) {
                finish(r, *parent, *pl, *s);
                return;
            }
            parent = s;
            start = dot + 1;
        }
    }

    // Tests what the requirement asks of the clip it names. The tests do not depend on one
    // another, so one clip can give several lines.
    void finish(const Requirement& r, const Symbol& parent, const Placement& pl, const Symbol& s) {
        if (s.frame_count() < r.min_frames)
            out_.push_back(r.path + ": has " + std::to_string(s.frame_count()) + " frames, needs " +
                           std::to_string(r.min_frames));
        if (r.every_parent_frame) {
            bool whole = false;
            // One single placement must span the parent. Two of the same name on 1-5 and 6-10 of a
            // 10-frame parent do not count together.
            for (auto& o : parent.children)
                if (o.name == pl.name && o.from <= 1 && o.to >= parent.frame_count()) whole = true;
            if (!whole)
                out_.push_back(r.path + ": must be placed once across every frame of its parent (1-" +
                               std::to_string(parent.frame_count()) + "), is on " + span_text(pl.from, pl.to));
        }
        for (auto& [frame, want] : r.actions) {
            if (frame < 1 || frame > s.frame_count()) continue;  // the frame count line says it
            const FrameAction& has = s.frames[frame - 1].action;
            // Stop has no target, so the frame number kept beside it is not compared.
            if (has.kind != want.kind || (want.kind != ActionKind::Stop && has.frame != want.frame))
                out_.push_back(r.path + ": frame " + std::to_string(frame) + " needs action \"" + action_text(want) +
                               "\", has " + (has.kind == ActionKind::None ? "none" : "\"" + action_text(has) + "\""));
        }
        // Only frame 1 is tested, so artwork that appears on later frames does not make the clip
        // count as tappable.
        if (r.tappable && !draws(s, 1))
            out_.push_back(r.path + ": draws nothing on its frame 1, so it cannot be tapped");
    }

    // What is wrong with a picture file, or "". Decoded when asked for, so
    // that what is drawn is what was checked, within a total for the pack.
    std::string picture(const std::string& name, const std::filesystem::path& real) {
        const MediaLimits& limits = limits_;
        // Without a map to fill, the picture is checked by its file alone, and the total for the
        // pack is neither counted nor enforced.
        if (!decoded_) {
            std::string too = picture_problem(real, limits);
            return too.empty() ? too : "file " + name + " " + too;
        }
        std::vector<unsigned char> bytes;
        if (std::string why = read_media_file(real, limits, bytes); !why.empty()) return "file " + name + " " + why;
        // Past the total by its header: refused before it is decoded.
        auto past_total = [&](std::uint64_t more) {
            return "file " + name + " would take the pack's pictures past " + std::to_string(limits.pictures_bytes) +
                   " bytes decoded (" + std::to_string(pictures_held_ + more) + ")";
        };
        // A picture with a problem of its own is left to decode_picture(), so its own error is
        // reported and not the total. With a limit of 100 bytes, 70 held and 40 more to come, the
        // sum of 110 is refused.
        if (std::uint64_t more = decoded_bytes(bytes);
            picture_problem(bytes, limits).empty() && pictures_held_ + more > limits.pictures_bytes)
            return past_total(more);
        auto pic = decode_picture(bytes, limits);
        if (!pic) return "file " + name + " " + pic.error();
        // The total is tested again with the size the decoded picture really has, as that is what
        // will be held.
        if (pictures_held_ + pic.value().bytes() > limits.pictures_bytes) return past_total(pic.value().bytes());
        // Counted before the move on the next line, since the picture's size can't be relied on
        // after it has been moved from. Refused pictures return earlier and add nothing.
        pictures_held_ += pic.value().bytes();
        (*decoded_)[name] = std::move(pic.value());
        return {};
    }

    const Pack& pack_;
    std::vector<std::string>& out_;
    std::map<std::string, Picture>* decoded_;
    const MediaLimits limits_;
    const bool paths_checked_;  // every path's points found in range as they were read
    // Decoded bytes of the pictures put in the map by this run. What the caller had in the map
    // beforehand is not counted.
    std::uint64_t pictures_held_ = 0;
    // Path prefixes whose lookup failed. std::less<> lets a string_view be searched for without
    // making a string from it.
    std::set<std::string, std::less<>> failed_;
    std::set<std::string> cyclic_;
    std::set<std::string> checked_pictures_;  // each picture file read once
    std::set<int> root_short_;
    std::vector<std::size_t> twice_, by_name_;  // kept from symbol to symbol
    // Keyed by the symbol's address, with views into the names of its children, so the pack must
    // not change while the checker is in use.
    std::unordered_map<const Symbol*, std::vector<NamedChild>> names_;
};

}  // namespace

// Checks without keeping any decoded pictures; the limits and the paths flag take the defaults
// from the declaration of the other overload.
std::vector<std::string> validate(const Pack& pack, const Requirements& reached) {
    return validate(pack, reached, nullptr);
}

std::vector<std::string> validate(const Pack& pack, const Requirements& reached,
                                  std::map<std::string, Picture>* decoded, const MediaLimits& limits,
                                  bool paths_checked) {
    std::vector<std::string> out;
    // The checker lives only for this statement and writes straight into `out`. An empty result
    // means that no problem was found.
    Checker(pack, out, decoded, limits, paths_checked).all(reached);
    return out;
}

}  // namespace stage
