#include "render/painter.hpp"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "render/artwork_cache.hpp"
#include "render/fonts.hpp"
#include "render/images.hpp"
#include "render/matrix_guard.hpp"
#include "render/shapes.hpp"
#include "stage/artwork.hpp"

namespace render {

namespace {

double max_scale(const stage::Matrix& m) {
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

// Where a symbol's frame drawn as artwork puts ink, in its own coordinates:
// the bounds of its items and frame-1 children, and how far strokes reach
// past them.
struct Extent {
    stage::Rect bounds;
    double pad = 0;

    void add(const stage::DrawItem& it) {
        bounds = bounds.united(it.bounds);
        if (it.paint.stroke) pad = std::max(pad, it.paint.stroke_width / 2);
        if (it.kind == stage::ItemKind::Text) pad = std::max(pad, it.size / 2);
    }
    void add(const Extent& inner, const stage::Matrix& m) {
        bounds = bounds.united(m.map(inner.bounds));
        pad = std::max(pad, inner.pad * max_scale(m));
    }
};

Extent artwork_extent(const stage::Pack& pack, const stage::Symbol& s, int frame) {
    struct Gather {
        std::vector<Extent> open{Extent{}};
        bool item(const stage::DrawItem& it) {
            open.back().add(it);
            return true;
        }
        stage::Visit enter(const stage::Nested&) {
            open.emplace_back();
            return stage::Visit::Descend;
        }
        void leave(const stage::Nested& n) {
            Extent inner = open.back();
            open.pop_back();
            open.back().add(inner, n.transform);
        }
    } g;
    stage::walk_artwork(pack, s, frame, g);
    return g.open.back();
}

// What a visible clip subtree draws, gathered before drawing: a signature
// of its clips' frames and visibility (equal signatures draw the same
// pixels), a rough cost, and where its ink lies in its own coordinates.
struct Survey {
    std::uint64_t signature = 0;
    double cost = 0;
    Extent extent;
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))) * 0x100000001B3ull;
}

// Subtrees cheaper than this are drawn directly: a blit would not pay.
constexpr double kWorthCaching = 48;
// A clip with no children draws its symbol's frame and nothing else, so its
// raster is kept by symbol and frame for the whole run: a layer put back on
// a frame it showed before is a blit at once. One path already pays.
constexpr double kLeafWorthCaching = 8;
// Tags the leaf rasters apart from `use` rasters of the same symbol frame.
constexpr std::uint64_t kLeafVariant = std::uint64_t(1) << 40;

// The raster cache holds five screens' worth of pixels at the drawing's
// size (the busiest screen needs three to four), never less than the
// cache's own floor, nor more than a bound for very large screens.
constexpr double kScreensCached = 5;
constexpr std::size_t kMinBudget = ArtworkCache::kBudget;
constexpr std::size_t kMaxBudget = std::size_t(384) << 20;

std::size_t raster_budget(double device_area) {
    double want = device_area * 4 * kScreensCached;
    return want < double(kMinBudget) ? kMinBudget : want > double(kMaxBudget) ? kMaxBudget : std::size_t(want);
}

// A clip not drawn for this many draws is forgotten with its rasters:
// clips come and go with screens and panels.
constexpr std::uint64_t kForgetAfterDraws = 64;

}  // namespace

struct CairoPainter::Impl {
    explicit Impl(const stage::Pack& p) : pack(p), fonts(p), images(p) {}

    const stage::Pack& pack;
    Fonts fonts;
    Images images;
    ArtworkCache cache;
    bool cache_on = true;
    std::map<std::pair<const stage::Symbol*, int>, Extent> extents;
    std::unordered_map<const stage::Clip*, Survey> surveys;      // this draw's
    // Each clip's signature when last drawn, and in which draw.
    struct Seen {
        std::uint64_t signature = 0, draw = 0;
    };
    std::unordered_map<const stage::Clip*, Seen> last;
    std::uint64_t draws = 0;
    base::Result<> status;  // this draw's first failure

    // A frame's own items: where their ink lies, and their rough cost.
    double own(const stage::FrameDef& f, Extent& ext) {
        double cost = 0;
        for (const auto& it : f.items) {
            if (it.kind == stage::ItemKind::Use) {
                if (const stage::Symbol* u = pack.find(it.symbol)) {
                    const Extent& ue = extent(*u, it.frame);
                    ext.bounds = ext.bounds.united(it.bounds);
                    ext.pad = std::max(ext.pad, ue.pad * max_scale(it.transform));
                }
                cost += 8;
                continue;
            }
            ext.add(it);
            cost += 2 + double(it.path.cmds.size());
        }
        return cost;
    }

    const Survey& survey(const stage::Clip& c) {
        Survey sv;
        sv.signature = mix(mix(mix(reinterpret_cast<std::uintptr_t>(&c), reinterpret_cast<std::uintptr_t>(&c.symbol())),
                               std::uint64_t(c.current_frame())),
                           c.visible());
        if (c.visible()) {
            sv.cost = own(c.frame_def(), sv.extent);
            for (const stage::Clip* k : c.children()) {
                const Survey& ks = survey(*k);
                sv.signature = mix(sv.signature, ks.signature);
                if (!k->visible()) continue;
                sv.cost += ks.cost;
                sv.extent.add(ks.extent, k->transform());
            }
        }
        return surveys[&c] = sv;
    }

    // Keeps this draw's signatures; now and then drops the clips long out
    // of sight (most are gone), with their rasters.
    void remember() {
        ++draws;
        for (const auto& [c, sv] : surveys) last[c] = {sv.signature, draws};
        if (draws % kForgetAfterDraws != 0) return;
        for (auto it = last.begin(); it != last.end();) {
            if (draws - it->second.draw >= kForgetAfterDraws) {
                cache.forget(it->first);
                it = last.erase(it);
            } else {
                ++it;
            }
        }
    }

    void note(base::Result<> r) {
        if (status.ok() && !r.ok()) status = std::move(r);
    }

    void clip(cairo_t* cr, const stage::Clip& c) {
        if (!c.visible()) return;
        MatrixGuard keep(cr, c.transform());
        if (!(cache_on && (c.children().empty() ? cached_leaf(cr, c) : cached_subtree(cr, c)))) contents(cr, c);
    }

    void contents(cairo_t* cr, const stage::Clip& c) {
        for (const auto& it : c.frame_def().items) item(cr, it);
        for (const stage::Clip* k : c.children()) clip(cr, *k);
    }

    bool cached_leaf(cairo_t* cr, const stage::Clip& c) {
        auto found = surveys.find(&c);
        if (found == surveys.end() || found->second.cost < kLeafWorthCaching) return false;
        const stage::Symbol& s = c.symbol();
        return draw_cached(cr, &s, kLeafVariant | std::uint64_t(c.current_frame()),
                           extent(s, c.current_frame()), [&](cairo_t* sub) { contents(sub, c); });
    }

    // Draws through the raster cache under `owner` and `variant`, `body`
    // making the raster; false when the cache would not take it.
    template <class Body>
    bool draw_cached(cairo_t* cr, const void* owner, std::uint64_t variant, const Extent& ext, Body&& body) {
        cairo_matrix_t dm;
        cairo_get_matrix(cr, &dm);
        double pad = ext.pad * std::max(std::abs(dm.xx), std::abs(dm.yy)) + 1;
        auto drawn = cache.draw(cr, owner, variant, ext.bounds, pad, [&](cairo_t* sub) {
            base::Result<> outer = std::exchange(status, {});
            body(sub);
            return std::exchange(status, std::move(outer));
        });
        if (!drawn) return false;
        note(std::move(*drawn));
        return true;
    }

    // A costly subtree that drew the same on the previous draw is drawn
    // once into a raster and blitted from then on, until it changes.
    bool cached_subtree(cairo_t* cr, const stage::Clip& c) {
        auto found = surveys.find(&c);
        if (found == surveys.end() || found->second.cost < kWorthCaching) return false;
        const Survey& sv = found->second;
        auto before = last.find(&c);
        bool steady = before != last.end() && before->second.signature == sv.signature;
        if (!steady) {
            cache.forget(&c);
            return false;
        }
        return draw_cached(cr, &c, sv.signature, sv.extent, [&](cairo_t* sub) { contents(sub, c); });
    }

    // An item of a live clip's frame; its `use` artwork may come from the cache.
    void item(cairo_t* cr, const stage::DrawItem& it) {
        if (it.kind == stage::ItemKind::Use)
            use(cr, it);
        else
            shape(cr, it);
    }

    void shape(cairo_t* cr, const stage::DrawItem& it) {
        switch (it.kind) {
            case stage::ItemKind::Rect:
            case stage::ItemKind::RoundRect:
            case stage::ItemKind::Ellipse:
            case stage::ItemKind::Path: draw_shape(cr, it); break;
            case stage::ItemKind::Text: note(fonts.draw(cr, it)); break;
            case stage::ItemKind::Image: note(images.draw(cr, it)); break;
            case stage::ItemKind::Use: break;  // walked as artwork
        }
    }

    void use(cairo_t* cr, const stage::DrawItem& it) {
        const stage::Symbol* s = pack.find(it.symbol);
        if (!s) {
            note(base::fail("use of " + it.symbol + ": no such symbol"));
            return;
        }
        if (it.frame < 1 || it.frame > s->frame_count()) return;
        MatrixGuard keep(cr, it.transform);
        auto body = [&](cairo_t* into) { artwork(into, *s, it.frame); };
        if (!(cache_on && draw_cached(cr, s, std::uint64_t(it.frame), extent(*s, it.frame), body))) body(cr);
    }

    // A symbol's frame as static artwork: its items, then the children
    // placed on that frame, each at its own frame 1.
    void artwork(cairo_t* cr, const stage::Symbol& s, int frame) {
        struct Draw {
            Impl& impl;
            cairo_t* cr;
            std::vector<cairo_matrix_t> kept;
            bool item(const stage::DrawItem& it) {
                impl.shape(cr, it);
                return true;
            }
            stage::Visit enter(const stage::Nested& n) {
                kept.emplace_back();
                cairo_get_matrix(cr, &kept.back());
                cairo_matrix_t m = to_cairo(n.transform);
                cairo_transform(cr, &m);
                return stage::Visit::Descend;
            }
            void leave(const stage::Nested&) {
                cairo_set_matrix(cr, &kept.back());
                kept.pop_back();
            }
        } d{*this, cr, {}};
        stage::walk_artwork(pack, s, frame, d);
    }

    // What prepare() has still to draw, and for which frame and placement.
    struct Job {
        const stage::Symbol* symbol;
        int frame;
        bool leaf;  // a childless clip's frame; else a `use` item's artwork
        cairo_matrix_t at;
    };
    std::vector<Job> jobs;
    std::size_t next_job = 0;
    const stage::Clip* prepared_root = nullptr;
    int prepared_frame = 0;
    stage::Matrix prepared_at;

    static bool same(const stage::Matrix& x, const stage::Matrix& y) {
        return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
    }

    // The clips a symbol's frame places, each on its first frame, as the
    // stage would make them.
    void plan(const stage::Symbol& s, int frame, const stage::Matrix& m, int depth) {
        if (depth > 64 || frame < 1 || frame > s.frame_count()) return;
        for (const auto& it : s.frames[std::size_t(frame - 1)].items)
            if (it.kind == stage::ItemKind::Use)
                if (const stage::Symbol* u = pack.find(it.symbol); u && it.frame >= 1 && it.frame <= u->frame_count())
                    jobs.push_back({u, it.frame, false, to_cairo(m * it.transform)});
        for (const auto& pl : s.children) {
            if (!pl.resolved || frame < pl.from || frame > pl.to) continue;
            const stage::Symbol& k = *pl.resolved;
            if (k.frame_count() < 1) continue;
            stage::Matrix km = m * pl.transform;
            bool childless = std::none_of(k.children.begin(), k.children.end(),
                                          [](const stage::Placement& q) { return q.resolved && q.from <= 1 && 1 <= q.to; });
            Extent ext;
            if (childless) {
                if (own(k.frames[0], ext) >= kLeafWorthCaching) jobs.push_back({&k, 1, true, to_cairo(km)});
            } else {
                plan(k, 1, km, depth + 1);
            }
        }
    }

    bool prepare(const stage::Clip& root, int frame, const stage::Matrix& to_device, double budget_ms) {
        if (!cache_on) return true;
        if (prepared_root != &root || prepared_frame != frame || !same(prepared_at, to_device)) {
            jobs.clear();
            next_job = 0;
            prepared_root = &root, prepared_frame = frame, prepared_at = to_device;
            stage::Matrix outer = root.parent() ? to_device * root.parent()->to_stage() : to_device;
            plan(root.symbol(), frame, outer * root.transform(), 0);
        }
        if (next_job >= jobs.size()) return true;
        // The rasters are made as a draw would make them; the blit lands in
        // a pixel nobody sees.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        auto start = std::chrono::steady_clock::now();
        base::Result<> outer = std::exchange(status, {});
        while (next_job < jobs.size()) {
            const Job& j = jobs[next_job++];
            cairo_set_matrix(cr, &j.at);
            const stage::Symbol& s = *j.symbol;
            if (j.leaf) {
                const stage::FrameDef& f = s.frames[std::size_t(j.frame - 1)];
                draw_cached(cr, &s, kLeafVariant | std::uint64_t(j.frame), extent(s, j.frame), [&](cairo_t* sub) {
                    for (const auto& it : f.items) item(sub, it);
                });
            } else {
                draw_cached(cr, &s, std::uint64_t(j.frame), extent(s, j.frame),
                            [&](cairo_t* sub) { artwork(sub, s, j.frame); });
            }
            if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() > budget_ms)
                break;
        }
        status = std::move(outer);  // failures show when the frame is drawn for real
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
        return next_job >= jobs.size();
    }

    const Extent& extent(const stage::Symbol& s, int frame) {
        auto key = std::make_pair(&s, frame);
        auto it = extents.find(key);
        if (it == extents.end()) it = extents.emplace(key, artwork_extent(pack, s, frame)).first;
        return it->second;
    }
};

CairoPainter::CairoPainter(const stage::Pack& pack) : impl_(std::make_unique<Impl>(pack)) {}
CairoPainter::~CairoPainter() = default;

void CairoPainter::set_raster_cache(bool on) {
    impl_->cache_on = on;
    if (!on) {
        impl_->cache.clear();
        impl_->last.clear();
    }
}

void CairoPainter::set_device_size(int width, int height) {
    double area = double(std::max(width, 1)) * double(std::max(height, 1));
    impl_->cache.set_budget(raster_budget(area));
}

bool CairoPainter::prepare(const stage::Clip& root, int frame, const stage::Matrix& to_device, double budget_ms) {
    return impl_->prepare(root, frame, to_device, budget_ms);
}

CairoPainter::Ink CairoPainter::own_ink(const stage::Clip& clip) {
    Extent ext;
    impl_->own(clip.frame_def(), ext);
    return {ext.bounds, ext.pad};
}

CairoPainter::CacheStats CairoPainter::cache_stats() const {
    return {impl_->cache.bytes(), impl_->cache.budget(), impl_->cache.entries(), impl_->last.size()};
}

base::Result<> CairoPainter::draw_to(cairo_t* cr, const stage::Clip& clip, const stage::Matrix& to_device) {
    impl_->status = {};
    cairo_save(cr);
    stage::Matrix outer = clip.parent() ? to_device * clip.parent()->to_stage() : to_device;
    cairo_matrix_t m = to_cairo(outer);
    cairo_set_matrix(cr, &m);
    // Even-odd, as the hit test decides what a path covers.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (impl_->cache_on) {
        impl_->surveys.clear();
        impl_->survey(clip);
    }
    impl_->clip(cr, clip);
    // Merged, not replaced: the window and a saved picture may draw
    // different subtrees with the same painter in turn.
    if (impl_->cache_on) impl_->remember();
    cairo_restore(cr);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) impl_->note(base::fail(cairo_status_to_string(cairo_status(cr))));
    return std::exchange(impl_->status, {});
}

base::Result<> CairoPainter::draw(const stage::Stage&, const stage::Clip& clip, base::Bitmap& into,
                                      const stage::Matrix& to_bitmap) {
    if (into.empty()) return base::done();
    auto* data = reinterpret_cast<unsigned char*>(into.pixels().data());
    cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, into.width(),
                                                             into.height(), into.stride());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        std::string e = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return base::fail("bitmap: " + e);
    }
    cairo_t* cr = cairo_create(s);
    auto drawn = draw_to(cr, clip, to_bitmap);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return drawn;
}

}  // namespace render
