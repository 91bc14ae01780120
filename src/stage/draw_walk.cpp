/*
 * Walks a live clip or a symbol frame in drawing order, a frame's items before the children on top
 * of them, and hands the items to a backend or, in a survey, to a visitor. draw(), survey() and
 * their variants pass a body to run(), which makes a Run that holds the group visitor, the
 * optional backend and the first failure. Live clips go through clip() and inside(), symbol frames
 * through artwork(). Outlines and laid-out text are cached by item address, image paths by name,
 * so the pack's items must neither move nor change between calls.
 */
#include "stage/draw_walk.hpp"

#include <algorithm>

#include "stage/pack_files.hpp"
#include "stage/text_layout.hpp"

namespace stage {

namespace {

// Control distance of a cubic quarter circle.
constexpr double kArc = 0.5522847498307936;

void move(Path& p, double x, double y) { p.cmds.push_back({PathOp::Move, {{x, y}}}); }
void line(Path& p, double x, double y) { p.cmds.push_back({PathOp::Line, {{x, y}}}); }
void close(Path& p) { p.cmds.push_back({PathOp::Close, {}}); }

// A quarter of an ellipse about (cx, cy) from angle index q (0 = +x, 1 = +y...).
void quarter(Path& p, double cx, double cy, double rx, double ry, int q) {
    // The fifth entry repeats the first, so q = 3 can read q + 1 and end at +x. The pen must
    // already stand at s, since only the controls and the end are added. On a unit circle q = 0
    // goes from (1, 0) to (0, 1) with controls (1, 0.5523) and (0.5523, 1).
    static const int dx[5] = {1, 0, -1, 0, 1}, dy[5] = {0, 1, 0, -1, 0};
    Point s{cx + rx * dx[q], cy + ry * dy[q]}, e{cx + rx * dx[q + 1], cy + ry * dy[q + 1]};
    p.cmds.push_back({PathOp::Cubic,
                      {{s.x + kArc * rx * dx[q + 1], s.y + kArc * ry * dy[q + 1]},
                       {e.x + kArc * rx * dx[q], e.y + kArc * ry * dy[q]},
                       e}});
}

void box(Path& p, double x, double y, double w, double h) {
    move(p, x, y), line(p, x + w, y), line(p, x + w, y + h), line(p, x, y + h), close(p);
}

bool is_shape(ItemKind k) {
    return k == ItemKind::Rect || k == ItemKind::RoundRect || k == ItemKind::Ellipse || k == ItemKind::Path;
}

}  // namespace

Path shape_outline(const DrawItem& it) {
    Path p;
    double x = it.x, y = it.y, w = it.w, h = it.h;
    switch (it.kind) {
        case ItemKind::Rect: box(p, x, y, w, h); break;
        case ItemKind::RoundRect: {
            // The radius is held to half the shorter side: 5 on a 10 by 4 box gives 2.
            double r = std::min({it.radius, w / 2, h / 2});
            // The negated test also catches a NaN radius, which like zero or less gives a plain
            // box.
            if (!(r > 0)) {
                box(p, x, y, w, h);
                break;
            }
            move(p, x + w - r, y);
            quarter(p, x + w - r, y + r, r, r, 3);
            line(p, x + w, y + h - r);
            quarter(p, x + w - r, y + h - r, r, r, 0);
            line(p, x + r, y + h);
            quarter(p, x + r, y + h - r, r, r, 1);
            line(p, x, y + r);
            quarter(p, x + r, y + r, r, r, 2);
            close(p);
            break;
        }
        case ItemKind::Ellipse:
            if (w <= 0 || h <= 0) break;
            move(p, x + w, y + h / 2);
            for (int q = 0; q < 4; ++q) quarter(p, x + w / 2, y + h / 2, w / 2, h / 2, q);
            close(p);
            break;
        case ItemKind::Path: p = it.path; break;
        default: break;
    }
    return p;
}

base::Result<std::filesystem::path> font_file(const Pack& pack, const std::string& family) {
    auto it = pack.fonts.find(family);
    if (it == pack.fonts.end()) {
        if (pack.fonts.empty()) return base::fail("no font in the pack");
        // fonts is a std::map, so this is the family that comes first in name order, whatever
        // order they were added in.
        it = pack.fonts.begin();  // an unknown family still shows, in the pack's font
    }
    return it->second.is_relative() ? pack.dir / it->second : it->second;
}

base::Result<std::filesystem::path> image_file(const Pack& pack, const std::string& name) {
    std::filesystem::path rel(name);
    if (!stays_inside(rel)) return base::fail("image " + name + ": not a name inside images/");
    return pack.dir / "images" / rel;
}

const Path& DrawWalk::outline(const DrawItem& item) {
    if (item.kind == ItemKind::Path) return item.path;
    auto it = outlines_.find(&item);
    if (it == outlines_.end()) it = outlines_.emplace(&item, shape_outline(item)).first;
    return it->second;
}

// Lays a text item out once and keeps the result, failures included, so a font that could not be
// measured is not tried again. The first backend's measurements serve later ones too.
const PlacedText& DrawWalk::placed(const DrawItem& item, DrawBackend& backend) {
    auto found = texts_.find(&item);
    if (found != texts_.end()) return found->second;
    PlacedText t;
    auto font = font_file(pack_, item.font);
    auto ext = font ? backend.extents(font.value(), item.size) : base::Result<FontExtents>(base::fail(font.error()));
    if (!ext) {
        t.error = ext.error();
    } else {
        t.font = font.value();
        std::vector<std::string> lines = text_lines(item.text);
        TextBlock block(item, lines.size(), ext->ascent, ext->descent);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto width = backend.advance(t.font, item.size, lines[i]);
            // A line that cannot be measured is left out while the others keep the baseline of
            // their own index: if the second of three fails, a gap stays between the first and
            // third.
            if (!width) {
                if (t.error.empty()) t.error = width.error();
                continue;
            }
            t.lines.push_back({std::move(lines[i]), block.left(width.value()), block.baseline(i)});
        }
    }
    return texts_.emplace(&item, std::move(t)).first->second;
}

// One walk under way: who is handed the groups, the backend that draws the
// items (none in a survey), and the first failure.
struct DrawWalk::Run {
    DrawWalk& walk;
    GroupVisitor& groups;
    DrawBackend* drawer;
    base::Result<> status;

    void note(base::Result<> r) {
        // The first failure is the one reported; later ones are dropped while the walk goes on.
        if (status.ok() && !r.ok()) status = std::move(r);
    }

    void item(const DrawItem& it, const Matrix& m) {
        // A survey ends here: the visitor gets the item with its matrix, and nothing is outlined,
        // measured or cached.
        if (!drawer) return groups.item(it, m);
        DrawBackend& backend = *drawer;
        note(guarded([&]() -> base::Result<> {
            if (is_shape(it.kind)) return backend.shape(it, walk.outline(it), m);
            if (it.kind == ItemKind::Text) {
                const PlacedText& t = walk.placed(it, backend);
                // Lines that were laid out are drawn before the layout error is returned, so a
                // text with one bad line still shows the rest.
                if (!t.lines.empty()) note(backend.text(it, t, m));
                if (!t.error.empty()) return base::fail(t.error);
            } else if (it.kind == ItemKind::Image) {
                auto found = walk.images_.find(it.image);
                // The result is stored by image name, a refusal too, so later items with that name
                // get the same path or error.
                if (found == walk.images_.end())
                    found = walk.images_.emplace(it.image, image_file(walk.pack_, it.image)).first;
                if (!found->second) return base::fail(found->second.error());
                return backend.image(it, found->second.value(), m);
            }
            return base::done();
        }));
    }

    // A frame as artwork, below a group entered at `m`.
    void artwork(const Symbol& s, int frame, const Matrix& m) {
        struct Visitor {
            Run& run;
            // Matrices to the device, one per frame under way, innermost last. enter() pushes only
            // when it returns Descend, which is also the only case where walk_artwork() calls
            // leave() to pop.
            std::vector<Matrix> at;
            bool item(const DrawItem& it) {
                run.item(it, at.back());
                return true;
            }
            Visit enter(const Nested& n) {
                if (n.frame < 1 || n.frame > n.symbol.frame_count()) return Visit::Skip;  // no such frame: nothing
                Matrix m = at.back() * n.transform;
                if (!m.invertible()) return Visit::Skip;  // flattened to nothing: draws nothing
                Visit go = run.groups.enter(
                    {GroupKind::Nested, nullptr, n.symbol, n.frame, n.use, n.depth, n.transform, m});
                if (go == Visit::Descend) at.push_back(m);
                return go;
            }
            void leave(const Nested& n) {
                Matrix m = at.back();
                at.pop_back();
                run.groups.leave({GroupKind::Nested, nullptr, n.symbol, n.frame, n.use, n.depth, n.transform, m});
            }
        } v{*this, {m}};
        walk_artwork(walk.pack_, s, frame, v);
    }

    // The items of a live clip's frame: `use` items are groups of their own.
    void frame_items(const FrameDef& f, const Matrix& m) {
        for (const DrawItem& it : f.items) {
            if (it.kind != ItemKind::Use) {
                item(it, m);
                continue;
            }
            const Symbol* s = it.used ? it.used : walk.pack_.find(it.symbol);
            if (!s) {
                // An unknown symbol is reported here, whereas walk_artwork() passes over one
                // silently; a frame out of range is silent in both.
                note(base::fail("use of " + it.symbol + ": no such symbol"));
                continue;
            }
            if (it.frame < 1 || it.frame > s->frame_count()) continue;
            Matrix um = m * it.transform;
            if (!um.invertible()) continue;
            Group g{GroupKind::Use, nullptr, *s, it.frame, &it, 0, it.transform, um};
            if (groups.enter(g) != Visit::Descend) continue;
            artwork(*s, it.frame, um);
            groups.leave(g);
        }
    }

    void clip(const Clip& c, const Matrix& outer, std::size_t index = 0) {
        // Hidden and flattened clips still reach the visitor through passed(), and inside() counts
        // them: of three children with the second hidden, the third still has index 2.
        if (!c.visible()) return groups.passed(c, index);
        Matrix m = outer * c.transform();
        if (!m.invertible()) return groups.passed(c, index);  // scaled to nothing (by the app, or nested very small)
        Group g{GroupKind::Clip, &c, c.symbol(), c.current_frame(), nullptr, 0, c.transform(), m, index};
        if (groups.enter(g) != Visit::Descend) return;
        inside(c, m);
        groups.leave(g);
    }

    void inside(const Clip& c, const Matrix& m) {
        frame_items(c.frame_def(), m);
        std::size_t index = 0;
        for (const Clip* k : c.children()) clip(*k, m, index++);
    }

    // A clip drawn on its own sits where its parents put it.
    void from(const Clip& c, const Matrix& to_device) {
        // clip() applies the clip's own transform, so only the parent's path to the stage goes in
        // here; c.to_stage() would apply it twice.
        clip(c, c.parent() ? to_device * c.parent()->to_stage() : to_device);
    }
};

template <class Body>
base::Result<> DrawWalk::run(GroupVisitor& groups, DrawBackend* backend, Body&& body) {
    return guarded([&] {
        Run run{*this, groups, backend, {}};
        body(run);
        return std::move(run.status);
    });
}

base::Result<> DrawWalk::draw(const Clip& clip, const Matrix& to_device, DrawBackend& backend) {
    // The backend takes both roles, group visitor and drawer. A survey passes no drawer, which
    // makes Run::item() report items instead of drawing them.
    return run(backend, &backend, [&](Run& r) { r.from(clip, to_device); });
}

base::Result<> DrawWalk::survey(const Clip& clip, const Matrix& to_device, GroupVisitor& visitor) {
    return run(visitor, nullptr, [&](Run& r) { r.from(clip, to_device); });
}

base::Result<> DrawWalk::overlay(const Overlay& o, DrawBackend& backend) {
    return guarded([&] {
        base::Result<> drawn;
        if (o.clip && !o.window.empty()) {
            // The window crops the clip and its caption only: it is lifted before the rings, which
            // are drawn even when drawing the clip failed or there is none.
            backend.clip_to(o.window);
            drawn = draw(*o.clip, o.to_device, backend);
            if (o.caption) {
                auto said = backend.text(*o.caption, placed(*o.caption, backend), o.caption_to_device);
                if (drawn.ok() && !said.ok()) drawn = std::move(said);
            }
            backend.unclip();
        }
        for (const auto& r : o.rings) backend.ring(r.rect, r.width, r.colour);
        return drawn;
    });
}

// Draws what is inside a group without entering the group again, so `to_device` must already
// include the group's own transform.
base::Result<> DrawWalk::contents(const Group& g, const Matrix& to_device, DrawBackend& backend) {
    return run(backend, &backend, [&](Run& r) {
        if (g.kind == GroupKind::Clip && g.clip) r.inside(*g.clip, to_device);
        else r.artwork(g.symbol, g.frame, to_device);
    });
}

namespace {

// A symbol frame's own items, as a childless clip on that frame draws them.
template <class Run>
void own_items(Run& r, const Symbol& s, int frame, const Matrix& to_device) {
    if (frame >= 1 && frame <= s.frame_count()) r.frame_items(s.frames[std::size_t(frame - 1)], to_device);
}

}  // namespace

// The symbol's placed children are left out here, and a `use` of an unknown symbol is a failure;
// artwork() below adds the children and skips unknown symbols.
base::Result<> DrawWalk::frame_items(const Symbol& s, int frame, const Matrix& to_device, DrawBackend& backend) {
    return run(backend, &backend, [&](Run& r) { own_items(r, s, frame, to_device); });
}

base::Result<> DrawWalk::artwork(const Symbol& s, int frame, const Matrix& to_device, DrawBackend& backend) {
    return run(backend, &backend, [&](Run& r) { r.artwork(s, frame, to_device); });
}

base::Result<> DrawWalk::survey_frame_items(const Symbol& s, int frame, const Matrix& to_device,
                                            GroupVisitor& visitor) {
    return run(visitor, nullptr, [&](Run& r) { own_items(r, s, frame, to_device); });
}

base::Result<> DrawWalk::survey_artwork(const Symbol& s, int frame, const Matrix& to_device, GroupVisitor& visitor) {
    return run(visitor, nullptr, [&](Run& r) { r.artwork(s, frame, to_device); });
}

}  // namespace stage
