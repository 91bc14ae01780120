#include "stage/stage.hpp"

#include <algorithm>
#include <cmath>

#include "stage/artwork.hpp"

namespace stage {

namespace {

// Stands in for a missing root symbol so that the stage never holds null;
// the loader refuses such packs before a stage is built.
const Symbol& empty_symbol() {
    static const Symbol s = [] {
        Symbol e;
        e.name = "root";
        e.frames.resize(1);
        return e;
    }();
    return s;
}

bool round_rect_contains(const DrawItem& it, Point p) {
    if (!Rect{it.x, it.y, it.w, it.h}.contains(p)) return false;
    double r = std::min({it.radius, it.w / 2, it.h / 2});
    if (r <= 0) return true;
    double cx = std::clamp(p.x, it.x + r, it.x + it.w - r);
    double cy = std::clamp(p.y, it.y + r, it.y + it.h - r);
    double dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= r * r;
}

// A drawing item other than `use` covers the point (item coordinates).
bool shape_contains(const DrawItem& it, Point p) {
    switch (it.kind) {
        case ItemKind::Rect:
        case ItemKind::Text:
        case ItemKind::Image: return Rect{it.x, it.y, it.w, it.h}.contains(p);
        case ItemKind::RoundRect: return round_rect_contains(it, p);
        case ItemKind::Ellipse: {
            if (it.w <= 0 || it.h <= 0) return false;
            double rx = it.w / 2, ry = it.h / 2;
            double dx = (p.x - it.x - rx) / rx, dy = (p.y - it.y - ry) / ry;
            return dx * dx + dy * dy <= 1;
        }
        case ItemKind::Path: return it.bounds.contains(p) && path_contains(it.path, p);
        case ItemKind::Use: return false;
    }
    return false;
}

// Whether a symbol frame's artwork covers the point, in the frame's own
// coordinates: the walk stops at the first item that does.
struct ArtworkHit {
    std::vector<Point> at;
    bool found = false;
    bool item(const DrawItem& it) {
        found = shape_contains(it, at.back());
        return !found;
    }
    Visit enter(const Nested& n) {
        if (n.use && !n.use->bounds.contains(at.back())) return Visit::Skip;
        if (!n.transform.invertible()) return Visit::Skip;
        at.push_back(n.transform.inverted().apply(at.back()));
        return Visit::Descend;
    }
    void leave(const Nested&) { at.pop_back(); }
};

bool item_contains_at(const Pack& pack, const DrawItem& it, Point p) {
    if (it.kind != ItemKind::Use) return shape_contains(it, p);
    if (!it.bounds.contains(p) || !it.transform.invertible()) return false;
    const Symbol* u = pack.find(it.symbol);
    if (!u) return false;
    ArtworkHit h{{it.transform.inverted().apply(p)}};
    walk_artwork(pack, *u, it.frame, h);
    return h.found;
}

Clip* hit(const Pack& pack, Clip& c, const Matrix& outer, Point p) {
    if (!c.visible()) return nullptr;
    Matrix m = outer * c.transform();
    const auto& kids = c.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Clip* h = hit(pack, **it, m, p)) return h;
    if (!m.invertible()) return nullptr;
    Point local = m.inverted().apply(p);
    for (auto& item : c.frame_def().items)
        if (item_contains_at(pack, item, local)) return &c;
    return nullptr;
}

Rect tree_bounds(const Clip& c, const Matrix& outer, bool include_hidden) {
    Matrix m = outer * c.transform();
    Rect r;
    for (auto& item : c.frame_def().items) r = r.united(m.map(item.bounds));
    for (const Clip* k : c.children())
        if (include_hidden || k->visible()) r = r.united(tree_bounds(*k, m, include_hidden));
    return r;
}

}  // namespace

Stage::Stage(const Pack& pack) : pack_(pack) {
    const Symbol* rs = pack.find(pack.root);
    if (!rs || rs->frame_count() == 0) rs = &empty_symbol();
    root_ = std::make_unique<Clip>(*this, *rs, "root", Matrix{}, nullptr);
}

Stage::~Stage() {
    // Children may retire into the graveyard while the tree comes down.
    root_.reset();
    graveyard_.clear();
}

void Stage::tick() {
    // 1. Every playing clip advances one frame. Clips made during this step
    //    start advancing on the next frame.
    std::vector<Clip*> now = playing_;
    for (Clip* c : now)
        if (c->alive() && c->playing()) c->advance();
    collect();
    // 2. Per-frame listeners. Indexed: a listener may add another.
    const std::uint64_t before = changes_;
    for (std::size_t i = 0; i < frame_listeners_.size(); ++i) frame_listeners_[i].fn();
    collect();
    settled_ = changes_ == before ? changes_ : 0;
    // 3. Queued events, each to its end.
    deliver_queued();
}

void Stage::post(std::function<void()> event) { queue_.push_back(std::move(event)); }

void Stage::deliver_queued() {
    // Events a handler posts are delivered in the same step, after it returns;
    // the cap keeps a handler that always posts again from hanging the frame.
    for (int budget = 100000; !queue_.empty() && budget > 0; --budget) {
        auto ev = std::move(queue_.front());
        queue_.pop_front();
        ++delivering_;
        ev();
        --delivering_;
        collect();
    }
}

bool Stage::busy() const {
    if (!queue_.empty() || every_frame_) return true;
    for (const Clip* c : playing_)
        if (c->alive() && c->playing() && c->total_frames() > 1) return true;
    return !frame_listeners_.empty() && settled_ != changes_;
}

void Stage::add_frame_listener(std::string name, std::function<void()> fn, ListenerReads reads) {
    if (reads == ListenerReads::Anything) every_frame_ = true;
    frame_listeners_.push_back({std::move(name), std::move(fn), reads});
}

Clip* Stage::hit_test(Point p) const { return hit(pack_, *root_, Matrix{}, p); }

namespace {

bool listens(const Clip* c) {
    for (; c; c = c->parent())
        if (!c->tap_listeners().empty()) return true;
    return false;
}

double distance(const Rect& r, Point p) {
    double dx = std::max({r.x - p.x, 0.0, p.x - (r.x + r.w)});
    double dy = std::max({r.y - p.y, 0.0, p.y - (r.y + r.h)});
    return std::sqrt(dx * dx + dy * dy);
}

// The visible clip with listeners whose bounds lie nearest to `p`, at most
// `best` away; the topmost of equals, as the hit test would pick.
void nearest_listener(const Clip& c, const Matrix& outer, Point p, Clip*& found, double& best) {
    if (!c.visible()) return;
    Matrix m = outer * c.transform();
    if (!c.tap_listeners().empty()) {
        Rect b = tree_bounds(c, outer, false);
        double d = distance(b, p);
        if (!b.empty() && d <= best) {
            best = d;
            found = const_cast<Clip*>(&c);
        }
    }
    for (const Clip* k : c.children()) nearest_listener(*k, m, p, found, best);
}

}  // namespace

Clip* Stage::touch_target(Point p, double slop) const {
    Clip* exact = hit_test(p);
    if (listens(exact)) return exact;
    Clip* found = nullptr;
    double best = slop;
    nearest_listener(*root_, Matrix{}, p, found, best);
    return found ? found : exact;
}

void Stage::dispatch_tap(Clip* target) {
    if (!target) return;
    // The route is fixed before any listener runs; clips that leave the tree
    // meanwhile stay in the graveyard until the event is over.
    std::vector<Clip*> route;
    for (Clip* c = target; c; c = c->parent()) route.push_back(c);
    TapEvent ev{target, nullptr};
    ++delivering_;
    for (Clip* c : route) {
        ev.current = c;
        std::size_t n = c->tap_listeners().size();
        for (std::size_t i = 0; i < n; ++i) {
            TapHandler fn = c->tap_listeners()[i].fn;  // a copy: listeners may be added
            fn(ev);
        }
    }
    --delivering_;
    collect();
}

Rect Stage::bounds(const Clip& clip, bool include_hidden) const {
    Matrix outer = clip.parent() ? clip.parent()->to_stage() : Matrix{};
    return tree_bounds(clip, outer, include_hidden);
}

Clip* Stage::find(const std::string& path) {
    if (path == "root") return root_.get();
    Clip* c = root_.get();
    std::size_t start = 0;
    while (c && start <= path.size()) {
        std::size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty()) return nullptr;
        c = c->child(part);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return c;
}

void Stage::retire(std::unique_ptr<Clip> clip) {
    clip->mark_retired();
    graveyard_.push_back(std::move(clip));
}

void Stage::collect() {
    // Clips retired during an event stay until it is over.
    if (delivering_ > 0) return;
    compact_playing();
    graveyard_.clear();
}

void Stage::compact_playing() {
    auto keep = [](Clip* c) { return c->alive() && c->playing(); };
    auto it = std::stable_partition(playing_.begin(), playing_.end(), keep);
    for (auto j = it; j != playing_.end(); ++j) (*j)->listed_playing_ = false;
    playing_.erase(it, playing_.end());
}

void Stage::register_playing(Clip* c) {
    if (c->listed_playing_) return;
    c->listed_playing_ = true;
    playing_.push_back(c);
}

}  // namespace stage
