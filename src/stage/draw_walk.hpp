// One walk of what a clip tree shows, for every painter: which clips and
// frames are drawn (hidden clips and all inside them are not), each item's
// matrix, how deep artwork goes (walk_artwork's limit), the font a text is
// drawn in after fallback and its placed lines, the file a picture comes
// from, and every shape as path commands. A painter is a backend of it: it
// fills, strokes, blits and composites what it is handed, and may draw a
// group (a clip, or a `use` item's frame) from a raster of its own instead.
//
// Overlays drawn after the tree (a loupe, a focus ring): an Overlay walks a
// clip again at another matrix inside a rectangle and strokes rings; every
// painter draws them (Painter::draw_overlay; the window's cairo context and
// CanvasPainter::draw_screen go the same way) through the backend's
// clip_to(), unclip() and ring().
//
// A survey walks as a draw would and draws nothing: a painter that plans
// (what a group costs, where its ink lies, which rasters the next draw
// makes, which pixels a frame changes) plans by it. What a backend must do
// is docs/painters.md.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"
#include "stage/artwork.hpp"
#include "stage/clip.hpp"
#include "stage/content.hpp"
#include "stage/path.hpp"

namespace stage {

// What of a shape's paint shows: its gradient, or a fill colour not wholly
// clear; a stroke of some width in a colour not wholly clear. A painter
// draws just these (a shape showing neither draws nothing), filling by
// kShapeFill and stroking by kStrokeFill (stage/path.hpp).
struct ShownPaint {
    bool fill = false, stroke = false;
};
inline ShownPaint shown(const Paint& paint) {
    return {paint.gradient || (paint.fill && paint.fill->a > 0),
            paint.stroke && paint.stroke_width > 0 && paint.stroke->a > 0};
}

// No exception escapes a draw: what `body` throws (out of memory, above
// all) becomes its failure, and the draw goes on without what it was
// drawing. The walk guards each item and each of its own entries with it;
// a painter guards what it does outside the walk.
template <class Body>
base::Result<> guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return base::fail("out of memory while drawing; what it was drawing is left out");
    } catch (const std::exception& e) {
        return base::fail(std::string("drawing failed: ") + e.what());
    } catch (...) {
        return base::fail("drawing failed");
    }
}

// A line of a text item where it goes, in the item's coordinates.
struct PlacedLine {
    std::string text;
    double x = 0, baseline = 0;
};

struct PlacedText {
    std::filesystem::path font;  // the file, after fallback to the pack's font
    std::vector<PlacedLine> lines;
    std::string error;  // a line that could not be laid out, if any
};

// Measured by the painter's own text engine; both away from the baseline.
struct FontExtents {
    double ascent = 0, descent = 0;
};

enum class GroupKind {
    Clip,    // a live clip: its frame's items, then its children
    Use,     // a `use` item of a live clip's frame: that symbol frame as artwork
    Nested,  // a frame nested in artwork (a `use` or a child placed on it)
};

// What the walk enters. Shapes, texts and pictures keep their identity
// through the item's address (the pack does not change while it is drawn),
// so a backend may key caches of geometry on `const DrawItem*`.
struct Group {
    GroupKind kind;
    const Clip* clip;  // Clip only
    const Symbol& symbol;
    int frame;
    const DrawItem* use;      // the `use` item (Use; Nested through a `use`)
    int depth;                // artwork depth as walk_artwork counts it
    const Matrix& transform;  // into the enclosing group's coordinates
    const Matrix& to_device;  // the group's coordinates to the target's
    std::size_t index = 0;    // Clip: its place among its parent's children (0 for where a walk starts)
};

// What a walk hands over, group by group. A draw hands a backend its items
// through shape(), text() and image(); a survey (DrawWalk::survey and the
// like) hands them to item() as they are, so that a painter plans by the
// walk's own rules (what a group costs, where its ink lies, which rasters
// a draw will make) instead of walking the tree again by rules of its own.
class GroupVisitor {
public:
    virtual ~GroupVisitor() = default;

    // Descend to have the walk go inside (then leave()); Skip when the
    // backend drew the group itself (from a raster, or by walking its
    // contents into a target of its own with DrawWalk::contents), or a
    // survey needs nothing inside it.
    virtual Visit enter(const Group&) { return Visit::Descend; }
    virtual void leave(const Group&) {}
    // In a survey only: an item other than `use`, where a draw would draw it.
    virtual void item(const DrawItem&, const Matrix& /*to_device*/) {}
    // A clip the walk does not go into (hidden, or scaled to nothing), at
    // its place among its parent's children: for whoever remembers what
    // each clip showed.
    virtual void passed(const Clip&, std::size_t /*index*/) {}
};

class DrawBackend : public GroupVisitor {
public:
    // Each in the item's coordinates, mapped to the target by `to_device`.
    virtual base::Result<> shape(const DrawItem& item, const Path& outline, const Matrix& to_device) = 0;
    virtual base::Result<> text(const DrawItem& item, const PlacedText& text, const Matrix& to_device) = 0;
    virtual base::Result<> image(const DrawItem& item, const std::filesystem::path& file, const Matrix& to_device) = 0;

    // The text engine's measures, with which the walk lays out lines.
    virtual base::Result<FontExtents> extents(const std::filesystem::path& font, double size) = 0;
    virtual base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line) = 0;

    // Overlays: what is drawn until unclip() stays inside `device` (target
    // pixels); ring() strokes a rectangle's outline in target pixels.
    virtual void clip_to(const Rect& device) = 0;
    virtual void unclip() = 0;
    virtual void ring(const Rect& device, double width, const Color& colour) = 0;
};

// Drawn on top of the tree, in target pixels.
struct Overlay {
    const Clip* clip = nullptr;  // walked again, if any
    Matrix to_device;            // its stage coordinates to the target's
    Rect window;                 // where it may draw
    struct Ring {
        Rect rect;
        double width = 1;
        Color colour;
    };
    std::vector<Ring> rings;  // stroked after the clip, unclipped
    // A text drawn after the clip inside the window (the loupe's name of
    // its button), at `caption_to_device`; an item that lives as long as
    // the walk's caches do.
    const DrawItem* caption = nullptr;
    Matrix caption_to_device;
};

// The file an item's font family is drawn in: an unknown family still
// shows, in the pack's font.
base::Result<std::filesystem::path> font_file(const Pack& pack, const std::string& family);
// The picture a file name under the pack's images/ folder names.
base::Result<std::filesystem::path> image_file(const Pack& pack, const std::string& name);

class DrawWalk {
public:
    explicit DrawWalk(const Pack& pack) : pack_(pack) {}

    // Walks `clip` and what it holds, its stage coordinates mapped to the
    // target by `to_device`. Gives the first failure; the rest is drawn.
    base::Result<> draw(const Clip& clip, const Matrix& to_device, DrawBackend& backend);
    // The inside of a group the backend entered, at `to_device` (the
    // group's coordinates to the backend's present target).
    base::Result<> contents(const Group& group, const Matrix& to_device, DrawBackend& backend);
    // A symbol frame as a childless clip would draw it (its own items), and
    // as artwork (items, then the children placed on it): for drawing ahead.
    base::Result<> frame_items(const Symbol& symbol, int frame, const Matrix& to_device, DrawBackend& backend);
    base::Result<> artwork(const Symbol& symbol, int frame, const Matrix& to_device, DrawBackend& backend);

    // The same walks, drawing nothing: `visitor` is handed the groups a
    // draw would enter and the items it would draw, at the same matrices.
    base::Result<> survey(const Clip& clip, const Matrix& to_device, GroupVisitor& visitor);
    base::Result<> survey_frame_items(const Symbol& symbol, int frame, const Matrix& to_device, GroupVisitor& visitor);
    base::Result<> survey_artwork(const Symbol& symbol, int frame, const Matrix& to_device, GroupVisitor& visitor);

    // A shape item's outline: rects, round rects and ellipses as path
    // commands (arcs as cubics), paths as parsed.
    const Path& outline(const DrawItem& item);
    base::Result<> overlay(const Overlay& overlay, DrawBackend& backend);
    const PlacedText& placed(const DrawItem& item, DrawBackend& backend);

private:
    struct Run;
    template <class Body>
    base::Result<> run(GroupVisitor& groups, DrawBackend* backend, Body&& body);
    const Pack& pack_;
    std::unordered_map<const DrawItem*, Path> outlines_;
    std::unordered_map<const DrawItem*, PlacedText> texts_;
    std::unordered_map<std::string, base::Result<std::filesystem::path>> images_;
};

// The outline of a rect, round rect, ellipse or path item in its own
// coordinates (arcs as cubic curves).
Path shape_outline(const DrawItem& item);

}  // namespace stage
