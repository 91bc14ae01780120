#include "platform/web/canvas_painter.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/web/bridge.hpp"
#include "stage/stage.hpp"

namespace platform::web {

namespace {

// The same limit as the hit test: artwork nested deeper is not drawn.
constexpr int kMaxDepth = 16;

enum ShapeKind { kRect = 0, kRoundRect = 1, kEllipse = 2, kPath = 3 };
enum PathCode { kMove = 0, kLine = 1, kCubic = 2, kClose = 3 };
enum FillCode { kNoFill = 0, kColour = 1, kLinear = 2, kRadial = 3 };

void colour(std::vector<double>& out, const stage::Color& c) {
    out.insert(out.end(), {double(c.r), double(c.g), double(c.b), c.a / 255.0});
}

// [fill code, its numbers..., stroke flag, r g b a width]
std::vector<double> paint_numbers(const stage::Paint& p) {
    std::vector<double> out;
    if (p.gradient) {
        const auto& g = *p.gradient;
        out.insert(out.end(), {double(g.radial ? kRadial : kLinear), g.x0, g.y0, g.x1, g.y1, g.r,
                               double(g.stops.size())});
        for (const auto& s : g.stops) {
            out.push_back(std::clamp(s.offset, 0.0, 1.0));
            colour(out, s.color);
        }
    } else if (p.fill && p.fill->a > 0) {
        out.push_back(kColour);
        colour(out, *p.fill);
    } else {
        out.push_back(kNoFill);
    }
    bool stroke = p.stroke && p.stroke_width > 0 && p.stroke->a > 0;
    out.push_back(stroke ? 1 : 0);
    if (stroke) {
        colour(out, *p.stroke);
        out.push_back(p.stroke_width);
    }
    return out;
}

std::vector<double> path_numbers(const stage::Path& path) {
    std::vector<double> out;
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: out.insert(out.end(), {double(kMove), c.p[0].x, c.p[0].y}); break;
            case stage::PathOp::Line: out.insert(out.end(), {double(kLine), c.p[0].x, c.p[0].y}); break;
            case stage::PathOp::Cubic:
                out.insert(out.end(), {double(kCubic), c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y});
                break;
            case stage::PathOp::Close: out.push_back(kClose); break;
        }
    }
    return out;
}

// A name from the pack stays inside images/: no absolute paths, no "..".
bool inside_folder(const std::filesystem::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
    for (const auto& part : name)
        if (part == "..") return false;
    return true;
}

const std::filesystem::path* font_file(const stage::Pack& pack, const std::string& family) {
    auto it = pack.fonts.find(family);
    if (it != pack.fonts.end()) return &it->second;
    // An unknown family still shows, in the pack's font.
    return pack.fonts.empty() ? nullptr : &pack.fonts.begin()->second;
}

}  // namespace

int CanvasPainter::define(const stage::DrawItem& it) {
    auto found = ids_.find(&it);
    if (found != ids_.end()) return found->second;
    auto refused = refused_.find(&it);
    if (refused != refused_.end()) {
        note(refused->second);
        return -1;
    }
    auto refuse = [&](std::string why) {
        note(why);
        refused_.emplace(&it, std::move(why));
        return -1;
    };
    int id = int(ids_.size()) + 1;
    double box[5] = {it.x, it.y, it.w, it.h, it.radius};
    switch (it.kind) {
        case stage::ItemKind::Rect:
        case stage::ItemKind::RoundRect:
        case stage::ItemKind::Ellipse:
        case stage::ItemKind::Path: {
            int kind = it.kind == stage::ItemKind::Rect        ? kRect
                       : it.kind == stage::ItemKind::RoundRect ? kRoundRect
                       : it.kind == stage::ItemKind::Ellipse   ? kEllipse
                                                               : kPath;
            auto path = path_numbers(it.path);
            auto paint = paint_numbers(it.paint);
            avatar_define_shape(id, kind, box, path.data(), int(path.size()), paint.data(), int(paint.size()));
            break;
        }
        case stage::ItemKind::Text: {
            const auto* file = font_file(pack_, it.font);
            if (!file) return refuse("no font in the pack");
            const auto& c = it.color;
            double style[11] = {it.x, it.y, it.w, it.h, it.size, it.line_height, double(c.r), double(c.g),
                                double(c.b), c.a / 255.0,
                                double(it.align == stage::TextAlign::Center  ? 1
                                       : it.align == stage::TextAlign::Right ? 2
                                                                             : 0)};
            // The JS side names each face it loaded by its file.
            auto path = file->is_relative() ? pack_.dir / *file : *file;
            avatar_define_text(id, it.text.c_str(), path.lexically_normal().generic_string().c_str(), style);
            break;
        }
        case stage::ItemKind::Image: {
            std::filesystem::path rel(it.image);
            if (!inside_folder(rel)) return refuse("image " + it.image + ": not a name inside images/");
            auto file = pack_.dir / "images" / rel;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return refuse("image " + file.string() + ": cannot be read");
            avatar_define_image(id, file.c_str(), box);
            break;
        }
        case stage::ItemKind::Use: return -1;
    }
    ids_.emplace(&it, id);
    return id;
}

void CanvasPainter::item(const stage::DrawItem& it, const stage::Matrix& m, int depth) {
    if (it.kind == stage::ItemKind::Use) {
        const stage::Symbol* s = pack_.find(it.symbol);
        if (!s) {
            note("use of " + it.symbol + ": no such symbol");
            return;
        }
        if (depth >= kMaxDepth || it.frame < 1 || it.frame > s->frame_count()) return;
        artwork(*s, it.frame, m * it.transform, depth + 1);
        return;
    }
    int id = define(it);
    if (id < 0) return;
    list_.insert(list_.end(), {double(id), m.a, m.b, m.c, m.d, m.tx, m.ty});
}

// A symbol's frame as static artwork: its items, then the children placed
// on that frame, each at its own frame 1.
void CanvasPainter::artwork(const stage::Symbol& s, int frame, const stage::Matrix& m, int depth) {
    if (depth > kMaxDepth || frame < 1 || frame > s.frame_count()) return;
    for (const auto& it : s.frames[frame - 1].items) item(it, m, depth);
    for (const auto& pl : s.children) {
        if (!pl.resolved || frame < pl.from || frame > pl.to) continue;
        artwork(*pl.resolved, 1, m * pl.transform, depth + 1);
    }
}

void CanvasPainter::clip(const stage::Clip& c, const stage::Matrix& outer) {
    if (!c.visible()) return;
    stage::Matrix m = outer * c.transform();
    for (const auto& it : c.frame_def().items) item(it, m, 0);
    for (const stage::Clip* k : c.children()) clip(*k, m);
}

void CanvasPainter::collect(const stage::Clip& c, const stage::Matrix& to_device) {
    error_.clear();
    list_.clear();
    clip(c, c.parent() ? to_device * c.parent()->to_stage() : to_device);
}

base::Result<> CanvasPainter::draw_card(const stage::Clip& c, const stage::Matrix& to_window, const stage::Rect& card,
                                        double radius, double edge) {
    collect(c, to_window);
    double box[6] = {card.x, card.y, card.w, card.h, radius, edge};
    avatar_draw_card(box, list_.data(), int(list_.size()));
    if (!error_.empty()) return base::fail(error_);
    return base::done();
}

base::Result<> CanvasPainter::draw_screen(const stage::Clip& root, const base::Letterbox& fit) {
    collect(root, fit.to_window());
    const auto& info = pack_.stage;
    const auto& bg = info.background;
    double frame[10] = {0, 0, 0, double(bg.r), double(bg.g), double(bg.b),
                        fit.x, fit.y, info.width * fit.scale, info.height * fit.scale};
    avatar_draw_screen(frame, list_.data(), int(list_.size()));
    if (!error_.empty()) return base::fail(error_);
    return base::done();
}

base::Result<> CanvasPainter::draw(const stage::Clip& c, base::Bitmap& into, const stage::Matrix& to_bitmap) {
    if (into.empty()) return base::done();
    collect(c, to_bitmap);
    if (!avatar_draw_bitmap(into.pixels().data(), into.width(), into.height(), list_.data(), int(list_.size())))
        return base::fail("bitmap: the browser gave no canvas to draw it on");
    if (!error_.empty()) return base::fail(error_);
    return base::done();
}

}  // namespace platform::web
