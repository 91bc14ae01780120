#include "controls.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ads/promotion.hpp"
#include "art/pen.hpp"
#include "artwork.hpp"
#include "export/banner.hpp"
#include "icons.hpp"

namespace gen {

namespace {

const Color kInk = rgb(0x3b2b55);
const Color kEdge = rgb(0x8a78a8);
const Color kBlueText = rgb(0x0033ff);
const Color kIconInk = rgb(0x6a4a9a);

}  // namespace

namespace {

// The label on one line, and broken in two at each space (dropped) or after
// each hyphen (kept).
std::vector<std::string> label_forms(const std::string& label) {
    std::vector<std::string> forms = {label};
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == ' ') forms.push_back(label.substr(0, i) + "\n" + label.substr(i + 1));
        if (label[i] == '-' && i + 1 < label.size())
            forms.push_back(label.substr(0, i + 1) + "\n" + label.substr(i + 1));
    }
    return forms;
}

double widest_line(const std::string& text, double size) {
    double w = 0;
    for (std::size_t a = 0, b; a <= text.size(); a = b + 1) {
        b = text.find('\n', a);
        if (b == std::string::npos) b = text.size();
        w = std::max(w, text_width(text.substr(a, b - a), size));
    }
    return w;
}

// The label as it is if it fits `room`, else the form whose widest line is
// the narrowest (`room` 0: always that form).
std::string label_form(const std::string& label, double size, double room) {
    if (room > 0 && text_width(label, size) <= room) return label;
    std::string best = label;
    for (auto& f : label_forms(label))
        if (widest_line(f, size) < widest_line(best, size)) best = f;
    return best;
}

// How light an item's picture is, 0 to 1: the paints' luminance weighted by
// the area each covers (through the symbols it uses).
void lightness(const Pack& pack, const Symbol& s, int frame, int depth, double& sum, double& weight) {
    if (depth > 4 || frame < 1 || frame > s.frame_count()) return;
    for (const DrawItem& it : s.frames[frame - 1].items) {
        if (it.kind == stage::ItemKind::Use) {
            if (const Symbol* u = pack.find(it.symbol)) lightness(pack, *u, it.frame, depth + 1, sum, weight);
            continue;
        }
        Rect b = it.kind == stage::ItemKind::Path ? stage::path_bounds(it.path) : Rect{it.x, it.y, it.w, it.h};
        std::vector<Color> paints;
        if (it.paint.gradient)
            for (auto& st : it.paint.gradient->stops) paints.push_back(st.color);
        else if (it.paint.fill) paints.push_back(*it.paint.fill);
        for (const Color& c : paints) {
            double w = b.w * b.h * c.a / 255.0 / paints.size();
            sum += w * (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 255;
            weight += w;
        }
    }
}

}  // namespace

double label_width(const std::string& label, double size, bool two_lines) {
    return widest_line(two_lines ? label_form(label, size, 0) : label, size) + 6;
}

std::string label_button(Pack& pack, const std::string& symbol, const std::string& label, double w, double h,
                         Color face, double text_size) {
    Symbol& s = add_symbol(pack, symbol);
    // A label too wide for the face breaks into two lines if the face is tall
    // enough; only a label that still does not fit shrinks.
    const double room = w - 6;
    const bool two = h >= 2 * text_size * 1.2 + 2;
    std::string shown = two ? label_form(label, text_size, room) : label;
    double need = widest_line(shown, text_size);
    if (need > room) text_size = std::max(7.0, std::floor(text_size * room / need));
    const bool one_line = shown.find('\n') == std::string::npos;
    // Two lines sit close, so that they keep clear of the face's edges.
    const double leading = one_line ? 1.2 : 1.05;
    double th = text_size * leading * (one_line ? 1 : 2);
    // A pressable key: a deeper lip along the bottom, the face over it with
    // a glossy upper half, all in flat paint (a panel draws dozens of them).
    const double lip = 2.5, face_h = h - lip;
    s.frames[0].items = {round_rect(0, 0, w, h, 7, mix(face, kEdge, 0.6)),
                         round_rect(0, 0, w, face_h, 7, face, kEdge, 1.5),
                         round_rect(3, 2, w - 6, face_h / 2 - 1, 5, rgb(0xffffff, 90))};
    // The control's icon over its one-line label where the face is tall
    // enough, else none: the words alone say it.
    const std::string control = symbol.substr(symbol.find('/') + 1);
    const double icon = std::round(text_size * 0.95);
    double text_y = (face_h - th) / 2;
    if (one_line && face_h >= icon + th + 4) {
        std::vector<DrawItem> glyph = control_icon(control, (w - icon) / 2, (face_h - icon - th) / 2 + 1, icon,
                                                   kIconInk);
        if (!glyph.empty()) {
            for (auto& it : glyph) s.frames[0].items.push_back(it);
            text_y = (face_h - icon - th) / 2 + icon;
        }
    }
    s.frames[0].items.push_back(text(2, text_y, w - 4, th, shown, text_size, kInk));
    s.frames[0].items.back().line_height = leading;
    return s.name;
}

std::string item_button(Pack& pack, const avatar::FamilyRow& family, int n) {
    std::string art;
    int frame = 1;
    if (const avatar::SlotGroupRow* g = avatar::slot_group(family.target)) {
        art = slot_symbol(g->slot_stem + std::to_string(n));
    } else {
        art = layer_symbol(family.target);
        frame = family.behaviour == avatar::Behaviour::Pick ? n : n + 1;
    }
    // A pair (earrings, bracelets) is drawn as its right and left pieces;
    // the button shows the right one alone, large enough to read.
    if (const Symbol* a = pack.find(art); a && frame <= a->frame_count()) {
        const auto& items = a->frames[frame - 1].items;
        auto ends = [](const std::string& s, const char* tail) {
            return s.size() > 2 && s.compare(s.size() - 2, 2, tail) == 0;
        };
        if (items.size() == 2 && items[0].kind == stage::ItemKind::Use && ends(items[0].symbol, "/r") &&
            items[1].kind == stage::ItemKind::Use && ends(items[1].symbol, "/l"))
            art = items[0].symbol, frame = items[0].frame;
    }
    Rect picture;
    if (const Symbol* a = pack.find(art)) picture = extent(pack, *a, frame);
    // The face is one symbol that every item button draws. A panel shows
    // dozens of them: square and on whole pixels, the painter fills and
    // edges each as plain boxes, where rounded corners cost it a curve
    // fill and a curve stroke per button.
    // A pale item (white socks, a white sandal, pale make-up) sits on a
    // deeper face so that it stands out from it.
    double sum = 0, weight = 0;
    if (const Symbol* a = pack.find(art)) lightness(pack, *a, frame, 0, sum, weight);
    const bool pale = weight > 0 && sum / weight > 0.8;
    const std::string face = pale ? "ui/itemface-deep" : "ui/itemface";
    // A see-through square under it fills the whole cell, so that a touch
    // between two faces still lands on a button.
    if (!pack.find(face)) {
        const double in = kItemInset;
        DrawItem f = rect(in + 0.5, in + 0.5, kItemButton - 2 * in - 1, kItemButton - 2 * in - 1,
                          pale ? rgb(0xb4a8d0) : rgb(0xffffff));
        f.paint.stroke = kEdge;
        f.paint.stroke_width = 1;
        add_symbol(pack, face).frames[0].items = {rect(0, 0, kItemButton, kItemButton, rgb(0xffffff, 0)), f};
    }
    const double pad = kItemInset + 2.5;
    const Rect box{pad, pad, kItemButton - 2 * pad, kItemButton - 2 * pad};
    auto r2 = [](double v) { return std::round(v * 100) / 100; };
    Matrix m;
    if (picture.h > 2.6 * picture.w && picture.h > 60) {
        // A long thin thing (a sword, a staff) lies across the face on its
        // diagonal, where it shows longer and so thicker.
        double side = (picture.w + picture.h) / std::sqrt(2.0), k = std::min(box.w, box.h) / side;
        m = Matrix::translate(box.x + box.w / 2, box.y + box.h / 2) * Matrix::place(0, 0, k, k, 45) *
            Matrix::translate(-(picture.x + picture.w / 2), -(picture.y + picture.h / 2));
        m = {r2(m.a), r2(m.b), r2(m.c), r2(m.d), r2(m.tx), r2(m.ty)};
    } else {
        m = fit(picture, box);
        m = {r2(m.a), 0, 0, r2(m.d), r2(m.tx), r2(m.ty)};
    }
    Symbol& s = add_symbol(pack, "b/" + family.button_name(n).substr(10));
    s.frames[0].items = {use(face, 1, Matrix{}), use(art, frame, m)};
    return s.name;
}

std::string promotion_panel(Pack& pack) {
    Symbol& s = add_symbol(pack, "promo/advertforapp");
    const double w = 352.5, h = 46.75, pad = 7;
    // A see-through margin round the text: a finger's height to tap.
    // The text sits on a card of its own, a warm note pinned to the panel,
    // within the box the arrangements keep clear of the picture.
    const double cw = w, ch = h + 2 * pad - 4;
    s.frames[0].items = {rect(-w / 2, -h / 2 - pad, w, h + 2 * pad, rgb(0xffffff, 0)),
                         round_rect(-cw / 2 + 2, -ch / 2 + 2, cw, ch, 12, rgb(0xe8c870, 120)),
                         round_rect(-cw / 2, -ch / 2, cw, ch, 12, rgb(0xfff6d6), rgb(0xf2c14e), 2),
                         text(-w / 2, -h / 2, w, h, std::string(ads::kPromoLine1) + "\n" + ads::kPromoLine2, 20,
                              kBlueText, stage::TextAlign::Center)};
    return s.name;
}

std::string save_banner(Pack& pack) {
    Symbol& s = add_symbol(pack, "banner/saving", exporting::kBannerFrames);
    // Each message on a white plate: the blue reads at 7:1 on it, whatever
    // backdrop or control lies behind.
    auto line = [](const std::string& msg) {
        const double w = text_width(msg, 22);
        return std::vector<DrawItem>{round_rect(-8, -18, w + 16, 36, 10, rgb(0xffffff), kEdge, 1.5),
                                     text(0, -12.3, w, 24.6, msg, 22, kBlueText, stage::TextAlign::Center)};
    };
    s.frames[0].action = {stage::ActionKind::Stop, 0};
    for (auto& seg : exporting::banner_segments()) {
        for (int f = seg.start; f < seg.start + exporting::kMessageFrames; ++f)
            s.frames[f - 1].items = line(seg.message);
        auto& back = s.frames[seg.start + exporting::kMessageFrames - 1];
        back.items = line(exporting::kReturnLine);
        back.action = {stage::ActionKind::GotoStop, 1};
    }
    return s.name;
}

std::string space_clip(Pack& pack, double w, double h) {
    Symbol& s = add_symbol(pack, "export/space");
    s.frames[0].items = {rect(0, 0, w, h, rgb(0xffffff, 0))};
    return s.name;
}

}  // namespace gen
