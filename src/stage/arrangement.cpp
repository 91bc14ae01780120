/*
 * Picks an arrangement for a window's shape, fits its screen into the window, and applies it to
 * the live clips. Choosing and fitting only compute; Arranger is what changes the tree. Its frame
 * repeats the whole placement on each call, so set and turn change current_ or first_ and then
 * call it. The arrangement pointers lead into the pack, which must outlive them.
 */
#include "stage/arrangement.hpp"

#include <algorithm>
#include <cmath>

namespace stage {

const Arrangement* choose_arrangement(const Pack& pack, double window_w, double window_h, bool stage_too) {
    if (!(window_w > 0 && window_h > 0)) return nullptr;
    // Shapes are compared as logarithms so that ratios count alike both ways: a 1:1 screen is
    // equally far, 0.69, from a 2:1 and a 1:2 window.
    const double shape = std::log(window_w / window_h);
    const Arrangement* best = nullptr;
    double off = 0;
    for (auto& a : pack.arrangements) {
        double d = std::abs(std::log(a.width / a.height) - shape);
        if (!best || d < off) best = &a, off = d;
    }
    // On a tie the stage wins, whereas among arrangements the one listed first does.
    if (stage_too && pack.stage.width > 0 && pack.stage.height > 0 &&
        std::abs(std::log(double(pack.stage.width) / pack.stage.height) - shape) <= off)
        return nullptr;
    return best;
}

const Arrangement* find_arrangement(const Pack& pack, const std::string& name) {
    for (auto& a : pack.arrangements)
        if (a.name == name) return &a;
    return nullptr;
}

ScreenFit fit_screen(const Pack& pack, const Arrangement* a, int root_frame, double window_w, double window_h,
                     const Insets& in) {
    ScreenFit f;
    f.arrangement = a;
    // At least one pixel stays, so insets larger than the window cannot give a zero or negative
    // size.
    const double w = std::max(1.0, window_w - in.left - in.right), h = std::max(1.0, window_h - in.top - in.bottom);
    const double sw = a ? a->width : pack.stage.width, sh = a ? a->height : pack.stage.height;
    f.fit = stage::Letterbox::fit(sw, sh, w, h);
    f.fit.x += in.left, f.fit.y += in.top;
    f.screen = {f.fit.x, f.fit.y, sw * f.fit.scale, sh * f.fit.scale};
    // screen is computed before this shift and stays as it was. At scale 2, an origin of (50, 20)
    // moves the fit by (-100, -40), which puts that stage point on the screen's top-left corner.
    if (a)
        for (auto& o : a->origins)
            if (o.frame == root_frame) f.fit.x -= o.x * f.fit.scale, f.fit.y -= o.y * f.fit.scale;
    return f;
}

Rect ScreenFit::strip_at(const Rect& strip_stage) const {
    if (!arrangement || !arrangement->strip) return fit.to_window().map(strip_stage);
    const Rect& s = *arrangement->strip;
    const double k = screen.w / arrangement->width;
    return {screen.x + s.x * k, screen.y + s.y * k, s.w * k, s.h * k};
}

double ScreenFit::strip_scale(const Rect& strip_stage) const {
    return strip_stage.w > 0 ? strip_at(strip_stage).w / strip_stage.w : fit.scale;
}

void Arranger::set(const Arrangement* a) {
    if (a == current_) return;
    // The old arrangement must be undone while it is still known, or clips that the new one does
    // not place would stay moved.
    undo(current_);
    current_ = a;
    frame();
}

// Back to the pack's placement and every button shown.
void Arranger::undo(const Arrangement* a) {
    if (!a) return;
    for (auto& p : a->places)
        if (Clip* c = stage_.find(p.clip)) c->reset_transform();
    for (auto& pg : a->pages)
        if (Clip* panel = stage_.find(pg.panel))
            for (Clip* b : panel->children()) b->reset_transform(), b->set_visible(true);
    if (Clip* pager = stage_.find(kPager)) pager->goto_and_stop(1);
}

const Arrangement::Pages* Arranger::paged_open(Clip*& panel) {
    if (!current_) return nullptr;
    for (auto& pg : current_->pages) {
        Clip* c = stage_.find(pg.panel);
        if (c && c->visible()) {
            panel = c;
            return &pg;
        }
    }
    return nullptr;
}

void Arranger::frame() {
    if (!current_) return;
    for (auto& p : current_->places)
        if (Clip* c = stage_.find(p.clip)) c->set_transform(Matrix::place(p.x, p.y, p.scale, p.scale, 0));
    bool paging = false;
    for (auto& pg : current_->pages) {
        Clip* panel = stage_.find(pg.panel);
        if (!panel) continue;
        const auto& buttons = panel->children();
        const int per = pg.columns * pg.rows, n = static_cast<int>(buttons.size());
        int& first = first_[pg.panel];
        first = std::clamp(first, 0, std::max(0, n - 1));
        // first is kept as an item, not rounded to a page: item 12 is on page 2 with 6 a page and
        // on page 1 with 8, and going back to 6 finds page 2 again.
        const int page = first / per;
        for (int i = 0; i < n; ++i) {
            // With 3 columns and 2 rows, button 10 has k 4, so it goes to column 1, row 1 of page
            // 1, counting from 0.
            const int k = i % per;
            buttons[i]->set_transform(
                Matrix::place((k % pg.columns) * pg.cell, (k / pg.columns) * pg.cell, pg.scale, pg.scale, 0));
            buttons[i]->set_visible(i / per == page);
        }
        if (panel->visible() && n > per) paging = true;
    }
    if (Clip* pager = stage_.find(kPager)) {
        pager->goto_and_stop(paging ? 2 : 1);
        wire_pager();
    }
}

void Arranger::wire_pager() {
    struct Turn {
        const char* button;
        const char* handler;
        int by;
    };
    static const Turn turns[] = {{kPageBack, "pagebackclick", -1}, {kPageNext, "pagenextclick", 1}};
    Clip* pager = stage_.find(kPager);
    // frame comes here on each call, so a button that has a listener is passed over; otherwise one
    // tap would turn several pages.
    for (auto& t : turns)
        if (Clip* b = pager ? pager->child(t.button) : nullptr; b && b->tap_listeners().empty())
            b->add_tap_listener(t.handler, [this, by = t.by](const TapEvent&) { turn(by); });
}

Arranger::PageOf Arranger::open_page() {
    Clip* panel = nullptr;
    const Arrangement::Pages* pg = paged_open(panel);
    if (!pg) return {};
    const int per = pg->columns * pg->rows, n = static_cast<int>(panel->children().size());
    // Rounds up: 13 buttons at 6 a page make 3 pages, and an empty panel still counts as one.
    return {pg->panel, first_[pg->panel] / per, std::max(1, (n + per - 1) / per)};
}

void Arranger::turn(int by) {
    PageOf at = open_page();
    if (at.pages <= 1) return;
    const Arrangement::Pages* pg = nullptr;
    for (auto& p : current_->pages)
        if (p.panel == at.panel) pg = &p;
    // The remainder keeps its sign in C++, so the count is added before a second one: from page 0
    // of 3, turning by -1 gives -1, then 2.
    const int page = ((at.page + by) % at.pages + at.pages) % at.pages;
    first_[at.panel] = page * pg->columns * pg->rows;
    frame();
}

}  // namespace stage
