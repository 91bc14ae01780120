/*
 * Turns the callbacks of the draw walk into numbers for the page's canvas. Each shape, text or
 * image is sent once through a define call, under an id found by the item's address; after that a
 * draw adds just the id and a matrix to `list_`, with clips and rings as records of the same
 * length. The draw methods empty the list, let the walk fill it and hand it over whole. An item
 * must keep its address and content while the painter is in use, since a changed one would still
 * draw as first defined.
 */
#include "platform/web/canvas_painter.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/colour.hpp"
#include "platform/web/bridge.hpp"
#include "platform/web/draw_codes.hpp"
#include "raster/budget.hpp"

namespace platform::web {

namespace {

// Colour channels stay 0 to 255 but alpha becomes 0 to 1, as CSS colours take it: alpha 128 goes
// out as about 0.502.
void colour(std::vector<double>& out, const stage::Color& c) {
    out.insert(out.end(), {double(c.r), double(c.g), double(c.b), c.a / 255.0});
}

// [fill code, its numbers..., stroke flag, r g b a width]
static_assert((kShapeFillEvenOdd == 1) == (stage::kShapeFill == stage::FillRule::EvenOdd),
              "the page fills shapes by the walk's rule");

// The reader goes by the codes and the stop count. An opaque red fill without a stroke gives 1,
// 255, 0, 0, 1, 0: the colour code, its four numbers and the stroke flag.
std::vector<double> paint_numbers(const stage::Paint& p) {
    std::vector<double> out;
    const stage::ShownPaint shown = stage::shown(p);
    // A gradient wins over a plain fill when the paint has both.
    if (shown.fill && p.gradient) {
        const auto& g = *p.gradient;
        out.insert(out.end(),
                   {double(g.radial ? kFillRadial : kFillLinear), g.x0, g.y0, g.x1, g.y1, g.r, double(g.stops.size())});
        for (const auto& s : g.stops) {
            // Canvas2D's addColorStop throws on an offset outside 0 to 1, so 1.2 goes out as 1.
            out.push_back(std::clamp(s.offset, 0.0, 1.0));
            colour(out, s.color);
        }
    } else if (shown.fill) {
        out.push_back(kFillColour);
        colour(out, *p.fill);
    } else {
        out.push_back(kFillNone);
    }
    out.push_back(shown.stroke ? 1 : 0);
    if (shown.stroke) {
        colour(out, *p.stroke);
        out.push_back(p.stroke_width);
    }
    return out;
}

// The code tells how many numbers follow: two for a move or line, six for a cubic, none for a
// close. Move to (1, 1), line to (10, 1), close becomes 0, 1, 1, 1, 10, 1, 3.
std::vector<double> path_numbers(const stage::Path& path) {
    std::vector<double> out;
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: out.insert(out.end(), {double(kPathMove), c.p[0].x, c.p[0].y}); break;
            case stage::PathOp::Line: out.insert(out.end(), {double(kPathLine), c.p[0].x, c.p[0].y}); break;
            case stage::PathOp::Cubic:
                out.insert(out.end(), {double(kPathCubic), c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y});
                break;
            case stage::PathOp::Close: out.push_back(kPathClose); break;
        }
    }
    return out;
}

// The JS side names each face it loaded by its file.
std::string face_name(const std::filesystem::path& font) { return font.lexically_normal().generic_string(); }

}  // namespace

void CanvasPainter::place(int id, const stage::Matrix& m) {
    list_.insert(list_.end(), {double(id), m.a, m.b, m.c, m.d, m.tx, m.ty});
}

base::Result<> CanvasPainter::shape(const stage::DrawItem& it, const stage::Path& outline, const stage::Matrix& m) {
    // The same budget as our own painters', so that no pack draws here
    // what they refuse (or hangs the page's canvas).
    if (!raster::within_budget(outline, m)) return base::fail(raster::over_budget(outline));
    // The budget check above takes this draw's matrix, so it is repeated even for a shape already
    // defined. A refused shape gets no record.
    auto found = ids_.find(&it);
    if (found == ids_.end()) {
        auto path = path_numbers(outline);
        auto paint = paint_numbers(it.paint);
        int id = next_id_++;
        avatar_define_shape(id, path.data(), int(path.size()), paint.data(), int(paint.size()));
        found = ids_.emplace(&it, id).first;
    }
    place(found->second, m);
    return base::done();
}

base::Result<> CanvasPainter::text(const stage::DrawItem& it, const stage::PlacedText& text, const stage::Matrix& m) {
    auto found = ids_.find(&it);
    if (found == ids_.end()) {
        std::string joined;
        std::vector<double> style{it.size, double(it.color.r), double(it.color.g), double(it.color.b),
                                  it.color.a / 255.0};
        for (std::size_t i = 0; i < text.lines.size(); ++i) {
            if (i) joined += '\n';  // no line holds one: the walk split on them
            joined += text.lines[i].text;
            style.insert(style.end(), {text.lines[i].x, text.lines[i].baseline});
        }
        int id = next_id_++;
        // `style` holds five numbers, then an x and a baseline for each line, so three lines make
        // 11; the call is given the line count, not that length.
        avatar_define_text(id, joined.c_str(), face_name(text.font).c_str(), style.data(), int(text.lines.size()));
        found = ids_.emplace(&it, id).first;
    }
    place(found->second, m);
    return base::done();
}

base::Result<> CanvasPainter::image(const stage::DrawItem& it, const std::filesystem::path& file,
                                    const stage::Matrix& m) {
    // A missing picture is looked for once: later draws get the stored message back without
    // touching the disk, even if the file has turned up since.
    if (auto refused = refused_.find(&it); refused != refused_.end()) return base::fail(refused->second);
    auto found = ids_.find(&it);
    if (found == ids_.end()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            std::string why = "image " + file.string() + ": cannot be read";
            refused_.emplace(&it, why);
            return base::fail(why);
        }
        double box[4] = {it.x, it.y, it.w, it.h};
        int id = next_id_++;
        avatar_define_image(id, file.c_str(), box);
        found = ids_.emplace(&it, id).first;
    }
    place(found->second, m);
    return base::done();
}

base::Result<stage::FontExtents> CanvasPainter::extents(const std::filesystem::path& font, double size) {
    double out[2] = {0, 0};
    // Measured under the same face name that text() draws with, so that placing and drawing agree
    // on the font.
    avatar_font_extents(face_name(font).c_str(), size, out);
    return stage::FontExtents{out[0], out[1]};
}

base::Result<double> CanvasPainter::advance(const std::filesystem::path& font, double size, const std::string& line) {
    return avatar_text_advance(face_name(font).c_str(), size, line.c_str());
}

void CanvasPainter::clip_to(const stage::Rect& r) {
    // Two zeros pad the record to seven numbers, so the list can be read at a fixed stride.
    list_.insert(list_.end(), {double(kListClip), r.x, r.y, r.w, r.h, 0, 0});
}

void CanvasPainter::unclip() { list_.insert(list_.end(), {double(kListUnclip), 0, 0, 0, 0, 0, 0}); }

void CanvasPainter::ring(const stage::Rect& r, double width, const stage::Color& c) {
    // Packed into one number so that the ring still fits in seven. Red 255 with alpha 128 gives
    // 0xFF000080, or 4278190208, which a double holds exactly. Unsigned, because 255 << 24
    // overflows an int.
    double rgba = double((std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a);
    list_.insert(list_.end(), {double(kListRing), r.x, r.y, r.w, r.h, width, rgba});
}

base::Result<> CanvasPainter::collect(const stage::Clip& c, const stage::Matrix& to_device) {
    list_.clear();
    return walk_.draw(c, to_device, *this);
}

// Reuses `list_`, so the screen must have been sent before. A failed item does not stop the card:
// what was collected is still drawn, and the first error is returned.
base::Result<> CanvasPainter::draw_card(const stage::Clip& c, const stage::Matrix& to_window,
                                        const stage::LoupeCard& card, const stage::DrawItem* caption,
                                        const stage::Matrix& caption_to_window) {
    auto drawn = collect(c, to_window);
    if (caption) {
        auto said = text(*caption, walk_.placed(*caption, *this), caption_to_window);
        if (drawn.ok() && !said.ok()) drawn = std::move(said);
    }
    const auto& f = card.fill;
    const auto& r = card.rim;
    double box[14] = {card.rect.x, card.rect.y, card.rect.w, card.rect.h, card.radius, card.rim_width, double(f.r),
                      double(f.g), double(f.b), f.a / 255.0, double(r.r), double(r.g), double(r.b),    r.a / 255.0};
    avatar_draw_card(box, list_.data(), int(list_.size()));
    return drawn;
}

base::Result<> CanvasPainter::draw_screen(const stage::Clip& root, const stage::Letterbox& fit,
                                          const stage::Rect& screen, const std::vector<stage::Overlay>& overlays) {
    auto drawn = collect(root, fit.to_window());
    for (const auto& o : overlays) {
        auto more = walk_.overlay(o, *this);
        if (drawn.ok() && !more.ok()) drawn = std::move(more);
    }
    const auto& info = pack_.stage;
    const auto& bg = info.background;
    double frame[10] = {0, 0, 0, double(bg.r), double(bg.g), double(bg.b), screen.x, screen.y, screen.w, screen.h};
    avatar_draw_screen(frame, list_.data(), int(list_.size()));
    return drawn;
}

base::Result<> CanvasPainter::draw(const stage::Clip& c, base::Bitmap& into, const stage::Matrix& to_bitmap) {
    if (into.empty()) return base::done();
    auto drawn = collect(c, to_bitmap);
    auto replayed = replay(into);
    // A failed replay outranks a failed walk, because then nothing reached the bitmap; after a
    // failed walk alone, the records it did collect are still drawn.
    return replayed.ok() ? drawn : replayed;
}

base::Result<> CanvasPainter::draw_overlay(base::Bitmap& into, const stage::Overlay& overlay) {
    if (into.empty()) return base::done();
    list_.clear();
    auto drawn = walk_.overlay(overlay, *this);
    auto replayed = replay(into);
    return replayed.ok() ? drawn : replayed;
}

base::Result<> CanvasPainter::replay(base::Bitmap& into) {
    // Canvas pixel data has straight alpha while the bitmap is premultiplied, so the pixels go out
    // as a converted copy and come back only if the page could draw.
    std::vector<std::uint8_t> rgba = base::straight_rgba(into);
    if (!avatar_draw_bitmap(rgba.data(), into.width(), into.height(), list_.data(), int(list_.size())))
        return base::fail("bitmap: the browser gave no canvas to draw it on");
    base::premultiplied_argb(rgba, into);
    return base::done();
}

}  // namespace platform::web
