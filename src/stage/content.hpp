// The content pack in memory: symbols (clip definitions), their frames,
// drawing items and placed children. Read by the loader, drawn by the
// renderer, instantiated by the runtime.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/geometry.hpp"
#include "stage/path.hpp"
#include "stage/pictures.hpp"

namespace stage {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

struct GradientStop {
    double offset = 0;  // 0..1
    Color color;
};

// A linear gradient from (x0,y0) to (x1,y1), or a radial one centred at
// (x0,y0) with radius r, in the item's own coordinates.
struct Gradient {
    bool radial = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r = 0;
    std::vector<GradientStop> stops;
};

struct Paint {
    std::optional<Color> fill;
    std::optional<Gradient> gradient;  // replaces fill when present
    std::optional<Color> stroke;
    double stroke_width = 1;
};

enum class ItemKind { Rect, RoundRect, Ellipse, Path, Text, Image, Use };
enum class TextAlign { Left, Center, Right };

struct Symbol;

struct DrawItem {
    ItemKind kind = ItemKind::Rect;
    // Box of rect, round rect, ellipse, text and image; ellipse fills the box.
    double x = 0, y = 0, w = 0, h = 0;
    double radius = 0;  // round rect
    Paint paint;
    // Path: SVG path data, parsed at load.
    std::string path_data;
    Path path;
    // Text: lines split on '\n', each its own paragraph.
    std::string text;
    std::string font;  // family name from the pack's font table
    double size = 12;
    Color color;
    TextAlign align = TextAlign::Left;
    double line_height = 1.2;  // times the size
    // Image: file under the pack's images/ folder.
    std::string image;
    // Use: another symbol's frame drawn as artwork (its items and children
    // at that frame, never a live clip).
    std::string symbol;
    int frame = 1;
    Matrix transform;              // Use only
    const Symbol* used = nullptr;  // the symbol, found at load (resolve())
    // Local bounds in the item's coordinates, computed at load.
    Rect bounds;
};

enum class ActionKind { None, Stop, GotoStop, GotoPlay };

struct FrameAction {
    ActionKind kind = ActionKind::None;
    int frame = 0;  // target of GotoStop / GotoPlay
};

struct FrameDef {
    std::vector<DrawItem> items;
    FrameAction action;
};

// A child clip placed on a span of its parent's frames.
struct Placement {
    std::string name;
    std::string symbol;
    Matrix transform;
    int from = 1, to = 1;  // inclusive frame span of the parent
    const Symbol* resolved = nullptr;
    // The child exists while its parent shows a frame of the span.
    bool spans(int frame) const { return frame >= from && frame <= to; }
    // A control's plain name for people (keyboard, screen readers); empty
    // for what is only artwork.
    // On a clip that takes no taps, it names a status line whose texts are
    // read out as they come on screen.
    std::string label;
};

struct Symbol {
    std::string name;
    std::vector<FrameDef> frames;     // frame n at index n-1
    std::vector<Placement> children;  // stacking order: later is on top
    bool plays = false;               // starts playing when created
    // The children's indices in the order of their names (those of one
    // name in their own order), built at load: a name is found by halving.
    std::vector<int> by_name;

    int frame_count() const { return static_cast<int>(frames.size()); }
};

struct StageInfo {
    int width = 854, height = 480;
    double frame_rate = 30;
    Color background{255, 255, 255, 255};
};

// How the screen is arranged for a window of one shape (see
// stage/arrangement.hpp): the screen's size in stage units, fitted into the
// window; the stage point at its top-left per root frame; where the advert
// strip shows (none: at its stage place); clips moved, and item panels
// laid out in pages.
struct Arrangement {
    struct Origin {
        int frame = 1;
        double x = 0, y = 0;
    };
    struct Place {
        std::string clip;  // a dotted path from the root
        double x = 0, y = 0, scale = 1;
    };
    struct Pages {
        std::string panel;  // a root-level clip whose children are buttons
        int columns = 1, rows = 1;
        double cell = 40, scale = 1;  // the pitch in the panel's units; the buttons' scale
    };
    std::string name;
    double width = 0, height = 0;
    std::vector<Origin> origins;
    std::optional<Rect> strip;
    std::vector<Place> places;
    std::vector<Pages> pages;
};

struct Pack {
    StageInfo stage;
    std::vector<Arrangement> arrangements;
    std::map<std::string, std::filesystem::path> fonts;   // family -> file, relative to dir ("fonts/x.ttf")
    std::map<std::string, std::filesystem::path> sounds;  // asset -> file, relative to dir ("sounds/x.wav")
    std::unordered_map<std::string, Symbol> symbols;
    // Image items' pictures by file name under images/, decoded at load
    // (by the loader; a pack made in memory holds none).
    std::map<std::string, Picture> pictures;
    std::string root = "root";
    std::filesystem::path dir;

    const Symbol* find(const std::string& name) const {
        auto it = symbols.find(name);
        return it == symbols.end() ? nullptr : &it->second;
    }
};

// Points every placement and `use` at the symbol it names (Placement::
// resolved, DrawItem::used; null where the pack lacks it), so that walks
// need not look names up.
void resolve(Pack& pack);

// Resolves, then fills Symbol::by_name and every item's bounds. `loaded`:
// the loader's pack, resolved already, its paths bounded by the reader
// (each distinct path once), which are kept. Returns the names of symbols
// that a placement or a `use` refers to but the pack lacks.
std::vector<std::string> link(Pack& pack, bool loaded = false);

}  // namespace stage
