#include "render/painter.hpp"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "raster/budget.hpp"
#include "raster/rules.hpp"
#include "render/artwork_cache.hpp"
#include "render/direct_fill.hpp"
#include "render/fonts.hpp"
#include "render/images.hpp"
#include "render/matrix_guard.hpp"
#include "render/shapes.hpp"
#include "render/stroke_outlines.hpp"
#include "stage/artwork.hpp"
#include "stage/draw_walk.hpp"
#include "stage/stage.hpp"

namespace render {

namespace {

// Shapes fill by the walk's rule (strokes are cairo's own, or nonzero outlines).
constexpr cairo_fill_rule_t kShapeFill = stage::kShapeFill == stage::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                       : CAIRO_FILL_RULE_WINDING;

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
        pad = std::max(pad, inner.pad * stage::axis_scale(m));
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

// What a frame's own items cost to draw, roughly, and where their ink lies.
struct Own {
    Extent ink;
    double cost = 0;
};

// What a clip subtree the draw walks shows, gathered before drawing: a
// signature of the clips it shows and their frames (equal signatures draw
// the same pixels), a rough cost, and where its ink lies in its own
// coordinates.
struct Survey {
    std::uint64_t signature = 0;
    std::uint64_t own = 0;  // of the clip alone: which it is, its frame and visibility
    double cost = 0;
    Extent extent, own_extent;  // the whole subtree's ink, and its own items'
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
// A costly subtree of which one child changed since the last draw is drawn
// as the raster of what lies below that child (the clip's own items and
// the children before it), the child, and the raster of the children
// after it: a tap that changes one layer of many blits three images, not
// one a layer. Each part's raster is at most this share of the cache.
constexpr double kPartShare = 1.0 / 8;
constexpr std::uint64_t kBelow = 0x5EC0D1, kAbove = 0xAB0FE;

// The raster cache holds five screens' worth of pixels at the drawing's
// size (the busiest screen needs three to four), never less than the
// cache's own floor, nor more than a bound that keeps a 4x window's
// program under 140 MiB resident (its window's pixels, libraries and the
// rest of the heap beside it); past it, what does not fit is drawn
// directly.
constexpr double kScreensCached = 5;
constexpr std::size_t kMinBudget = ArtworkCache::kBudget;
constexpr std::size_t kMaxBudget = std::size_t(50) << 20;

std::size_t raster_budget(double device_area) {
    double want = device_area * 4 * kScreensCached;
    return want < double(kMinBudget) ? kMinBudget : want > double(kMaxBudget) ? kMaxBudget : std::size_t(want);
}

// Item images: a screen and a half of them, within what the rasters leave
// of the same bound (a 4x window keeps a few megabytes of them).
constexpr std::size_t kImagesWithRasters = kMaxBudget + (std::size_t(4) << 20);
std::size_t image_budget(double device_area, std::size_t rasters) {
    double want = std::clamp(device_area * 4 * 1.5, double(2 << 20), double(8 << 20));
    return std::min(std::size_t(want), kImagesWithRasters - std::min(rasters, kMaxBudget));
}

// Stroke outlines: a screen's at up to twice stage size. A window so large
// that its rasters take the whole bound keeps none: most of its strokes are
// drawn from rasters, and the memory is theirs.
std::size_t outline_budget(std::size_t rasters) { return rasters < kMaxBudget ? StrokeOutlines::kBudget : 0; }

// A clip not drawn for this many draws is forgotten with its rasters:
// clips come and go with screens and panels.
constexpr std::uint64_t kForgetAfterDraws = 64;

}  // namespace

// The cairo backend of the draw walk: fills, strokes, glyphs and pictures
// at the walk's matrices, and groups drawn through the raster cache.
struct CairoPainter::Impl : stage::DrawBackend {
    explicit Impl(const stage::Pack& p) : pack(p), walk(p), images(p) {}

    const stage::Pack& pack;
    stage::DrawWalk walk;
    Fonts fonts;
    Images images;
    ArtworkCache cache;
    ItemImages item_images;          // gradient fills and repeated shapes
    DirectFill direct;               // solid fills; told whenever `cr` or its clip changes
    StrokeOutlines stroke_outlines;  // of strokes drawn again at a scale, for `direct`
    bool cache_on = true;
    cairo_t* cr = nullptr;  // the target drawn into now
    std::map<std::pair<const stage::Symbol*, int>, Extent> ink_extents;
    std::unordered_map<const stage::Clip*, Survey> surveys;  // this draw's
    // Each clip's signature when last drawn, and in which draw.
    struct Seen {
        std::uint64_t signature = 0, own = 0, draw = 0;
    };
    std::unordered_map<const stage::Clip*, Seen> last;
    std::uint64_t draws = 0;
    int device_w = 0, device_h = 0;  // as set_device_size() last told
    base::Result<> status;           // this draw's first failure in a raster

    // An item of a frame's own, and a `use` item's artwork (a blit, once
    // in a raster), as the walk hands them over.
    void own_item(Own& o, const stage::DrawItem& it) {
        o.ink.add(it);
        o.cost += 2 + double(it.path.cmds.size());
    }
    void own_use(Own& o, const stage::Group& g) {
        const Extent& inner = extent(g.symbol, g.frame);
        o.ink.bounds = o.ink.bounds.united(g.use->bounds);
        o.ink.pad = std::max(o.ink.pad, inner.pad * stage::axis_scale(g.transform));
        o.cost += 8;
    }

    // A symbol frame's own items, as a childless clip on it draws them.
    struct OwnSurvey : stage::GroupVisitor {
        Impl& im;
        Own own;
        explicit OwnSurvey(Impl& i) : im(i) {}
        void item(const stage::DrawItem& it, const stage::Matrix&) override { im.own_item(own, it); }
        stage::Visit enter(const stage::Group& g) override {
            im.own_use(own, g);
            return stage::Visit::Skip;
        }
    };
    Own own(const stage::Symbol& s, int frame, const stage::Matrix& m) {
        OwnSurvey o(*this);
        (void)walk.survey_frame_items(s, frame, m, o);
        return o.own;
    }

    // The clips a draw of a tree walks, each with its own items' ink and
    // cost and its subtree's survey, told as each is left.
    struct TreeSurvey : stage::GroupVisitor {
        Impl& im;
        std::unordered_map<const stage::Clip*, Survey>* keep = nullptr;  // each subtree's
        const std::function<void(const ClipInk&)>* told = nullptr;       // each clip's own ink
        struct Open {
            Own own;
            Survey sv;
            bool inner = false;  // its children are under way
        };
        std::vector<Open>& open;  // the clips under way, outermost first
        explicit TreeSurvey(Impl& i) : im(i), open(i.survey_stack) { open.clear(); }

        // A clip's own items come before its children: its survey starts from them.
        static void children(Open& o) {
            if (o.inner) return;
            o.inner = true;
            o.sv.cost = o.own.cost;
            o.sv.extent = o.sv.own_extent = o.own.ink;
        }
        static std::uint64_t own_signature(const stage::Clip& c) {
            return mix(mix(mix(reinterpret_cast<std::uintptr_t>(&c), reinterpret_cast<std::uintptr_t>(&c.symbol())),
                           std::uint64_t(c.current_frame())),
                       c.visible());
        }
        // A child the walk does not go into still counts in its parent's
        // signature (as shown no more, or not yet) and is remembered so.
        void passed(const stage::Clip& c, std::size_t) override {
            if (open.empty()) return;
            children(open.back());
            Survey sv;
            sv.signature = sv.own = own_signature(c);
            if (keep) (*keep)[&c] = sv;
            Survey& up = open.back().sv;
            up.signature = mix(up.signature, sv.signature);
        }
        void item(const stage::DrawItem& it, const stage::Matrix&) override { im.own_item(open.back().own, it); }
        stage::Visit enter(const stage::Group& g) override {
            if (g.kind != stage::GroupKind::Clip) {
                im.own_use(open.back().own, g);
                return stage::Visit::Skip;
            }
            if (!open.empty()) children(open.back());
            const stage::Clip& c = *g.clip;
            open.push_back({});
            open.back().sv.signature = open.back().sv.own = own_signature(c);
            return stage::Visit::Descend;
        }
        void leave(const stage::Group& g) override {
            Open o = std::move(open.back());
            open.pop_back();
            children(o);
            if (keep) (*keep)[g.clip] = o.sv;
            if (told) (*told)({*g.clip, g.index, g.to_device, {o.own.ink.bounds, o.own.ink.pad}});
            if (open.empty()) return;
            Survey& up = open.back().sv;
            up.signature = mix(up.signature, o.sv.signature);
            up.cost += o.sv.cost;
            up.extent.add(o.sv.extent, g.transform);
        }
    };

    std::vector<TreeSurvey::Open> survey_stack;  // kept from survey to survey: none allocates

    // This draw's surveys, of the tree a draw of `root` at `to_device` walks.
    // A survey stands while the stage draws the same (its revision) at the
    // same placement: the window's damage and its draw share one.
    void survey(const stage::Clip& root, const stage::Matrix& to_device,
                const std::function<void(const ClipInk&)>* told = nullptr) {
        const std::uint64_t revision = root.stage().revision();
        if (!told && surveyed.root == &root && surveyed.revision == revision && same(surveyed.at, to_device)) return;
        surveyed = {};
        surveys.clear();
        TreeSurvey t(*this);
        t.keep = &surveys;
        t.told = told;
        if (walk.survey(root, to_device, t).ok()) surveyed = {&root, to_device, revision};
    }
    struct Surveyed {
        const stage::Clip* root = nullptr;
        stage::Matrix at;
        std::uint64_t revision = 0;
    } surveyed;

    // A childless clip costly enough for a raster of its own, kept by symbol
    // and frame; a subtree costly enough for one, and whether it drew the
    // same on the previous draw (its raster is good).
    bool worth_leaf(const stage::Clip* c) const {
        auto found = surveys.find(c);
        return found != surveys.end() && found->second.cost >= kLeafWorthCaching;
    }
    const Survey* worth_subtree(const stage::Clip* c) const {
        auto found = surveys.find(c);
        return found != surveys.end() && found->second.cost >= kWorthCaching ? &found->second : nullptr;
    }
    bool steady(const stage::Clip* c, const Survey& sv) const {
        auto before = last.find(c);
        return before != last.end() && before->second.signature == sv.signature;
    }

    // Keeps this draw's signatures; now and then drops the clips long out
    // of sight (most are gone), with their rasters.
    void remember() {
        ++draws;
        for (const auto& [c, sv] : surveys) last[c] = {sv.signature, sv.own, draws};
        if (draws % kForgetAfterDraws != 0) return;
        for (auto it = parts_asked.begin(); it != parts_asked.end();)
            it = it->second + 2 < draws ? parts_asked.erase(it) : std::next(it);
        for (auto it = last.begin(); it != last.end();) {
            if (draws - it->second.draw >= kForgetAfterDraws) {
                cache.forget(it->first);
                cache.forget(parts_of(it->first));
                it = last.erase(it);
            } else {
                ++it;
            }
        }
    }

    void note(base::Result<> r) {
        if (status.ok() && !r.ok()) status = std::move(r);
    }

    void at(const stage::Matrix& m) {
        cairo_matrix_t c = to_cairo(m);
        cairo_set_matrix(cr, &c);
    }

    base::Result<> shape(const stage::DrawItem& it, const stage::Path& outline, const stage::Matrix& m) override {
        if (left_out()) return base::done();
        if (!raster::within_budget(outline, m)) return base::fail(raster::over_budget(outline));
        at(m);
        draw_shape(cr, it, outline, item_images, &direct, &stroke_outlines);
        if (direct.take_refused()) return base::fail(raster::over_budget(outline));
        return base::done();
    }
    base::Result<> text(const stage::DrawItem& it, const stage::PlacedText& t, const stage::Matrix& m) override {
        if (left_out()) return base::done();
        at(m);
        return fonts.draw(cr, it, t);
    }
    base::Result<> image(const stage::DrawItem& it, const std::filesystem::path&, const stage::Matrix& m) override {
        if (left_out()) return base::done();
        at(m);
        return images.draw(cr, it);
    }
    base::Result<stage::FontExtents> extents(const std::filesystem::path& font, double size) override {
        return fonts.extents(font, size);
    }
    base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line) override {
        return fonts.advance(font, size, line);
    }

    void clip_to(const stage::Rect& r) override {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
        direct.retarget();
    }
    void unclip() override {
        cairo_restore(cr);
        direct.retarget();
    }
    void ring(const stage::Rect& r, double width, const stage::Color& c) override {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    // Clips and `use` frames may come from the cache; artwork nested in a
    // frame is drawn with it.
    stage::Visit enter(const stage::Group& g) override {
        if (part.clip && part.open == 0 && !in_part(g)) return stage::Visit::Skip;
        stage::Visit go = stage::Visit::Descend;
        if (cache_on && g.kind != stage::GroupKind::Nested) {
            at(g.to_device);
            bool drawn = g.kind == stage::GroupKind::Use
                             ? draw_cached(&g.symbol, std::uint64_t(g.frame), extent(g.symbol, g.frame), g)
                         : g.clip->children().empty() ? cached_leaf(g)
                                                      : cached_subtree(g);
            go = drawn ? stage::Visit::Skip : stage::Visit::Descend;
        }
        if (part.clip && go == stage::Visit::Descend) ++part.open;
        return go;
    }
    void leave(const stage::Group&) override {
        if (part.clip && part.open > 0) --part.open;
    }

    // A part of a clip's contents drawn alone (see kPartShare): which of
    // its children, and whether its own items; `open` counts the groups
    // entered inside it.
    struct Part {
        const stage::Clip* clip = nullptr;
        std::size_t from = 0, to = 0;
        bool items = false;
        int open = 0;
    };
    Part part;
    // The parts' rasters are kept apart from the whole subtree's, which a
    // change forgets.
    static const void* parts_of(const void* clip) { return static_cast<const char*>(clip) + 1; }

    // Whether what the walk is about to draw at the part's own level is in it.
    bool in_part(const stage::Group& g) const {
        if (g.kind != stage::GroupKind::Clip) return part.items;  // the clip's own `use` items
        const auto& kids = part.clip->children();
        for (std::size_t i = part.from; i < part.to && i < kids.size(); ++i)
            if (kids[i] == g.clip) return true;
        return false;
    }
    bool left_out() const { return part.clip && part.open == 0 && !part.items; }

    bool cached_leaf(const stage::Group& g) {
        if (!worth_leaf(g.clip)) return false;
        return draw_cached(&g.symbol, kLeafVariant | std::uint64_t(g.frame), extent(g.symbol, g.frame), g);
    }

    // A costly subtree that drew the same on the previous draw is drawn
    // once into a raster and blitted from then on, until it changes.
    bool cached_subtree(const stage::Group& g) {
        const Survey* sv = worth_subtree(g.clip);
        if (!sv) return false;
        if (!steady(g.clip, *sv)) {
            cache.forget(g.clip);
            auto before = last.find(g.clip);
            return before != last.end() && before->second.own == sv->own && split(g);
        }
        return draw_cached(g.clip, sv->signature, sv->extent, g);
    }

    // Draws a clip as three parts around its one child that changed since
    // the last draw; false, with nothing drawn, when more than one did.
    bool split(const stage::Group& g) {
        const stage::Clip& c = *g.clip;
        const auto& kids = c.children();
        std::size_t changed = kids.size();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            auto now = surveys.find(kids[i]);
            auto was = last.find(kids[i]);
            if (now != surveys.end() && was != last.end() && now->second.signature == was->second.signature) continue;
            if (changed != kids.size()) return false;
            changed = i;
        }
        if (changed == kids.size()) return false;
        const base::Result<> outer = std::exchange(status, {});
        draw_part(g, {&c, 0, changed, true, 0}, kBelow);
        draw_part(g, {&c, changed, changed + 1, false, 0}, 0);
        draw_part(g, {&c, changed + 1, kids.size(), false, 0}, kAbove);
        base::Result<> drawn = std::exchange(status, outer);
        note(std::move(drawn));
        return true;
    }

    // One part of a clip's contents: through the walk (the changed child
    // always), or from a raster of it under `tag` where the target's clip
    // shows it, once a draw before this one showed the same there (a tap
    // redraws the same rectangle again and again; one-off ones do not pay).
    void draw_part(const stage::Group& g, const Part& p, std::uint64_t tag) {
        if (p.from >= p.to && !p.items) return;
        const stage::Clip& c = *g.clip;
        const Survey& sv = surveys[&c];
        auto whole = [&] {
            const Part outer = std::exchange(part, p);
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            note(walk.contents(g, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, *this));
            part = outer;
        };
        at(g.to_device);
        cairo_matrix_t dm;
        cairo_get_matrix(cr, &dm);
        if (!tag || dm.xy != 0 || dm.yx != 0 || !(dm.xx > 0) || !(dm.yy > 0)) return whole();
        std::uint64_t variant = mix(tag, p.items ? sv.own : 0);
        Extent ext;
        if (p.items) ext = sv.own_extent;
        for (std::size_t i = p.from; i < p.to; ++i) {
            const stage::Clip* k = c.children()[i];
            const Survey& ks = surveys[k];
            variant = mix(variant, ks.signature);
            if (k->visible()) ext.add(ks.extent, k->transform());
        }
        // What the target's clip shows of it, in whole device pixels.
        double x0, y0, x1, y1;
        {
            MatrixGuard keep(cr);
            cairo_identity_matrix(cr);
            cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        }
        x0 = std::floor(x0), y0 = std::floor(y0), x1 = std::ceil(x1), y1 = std::ceil(y1);
        const stage::Rect d = g.to_device.map(ext.bounds);
        const double pad = ext.pad * std::max(dm.xx, dm.yy) + 2;  // strokes, text and anti-aliasing
        x0 = std::max(x0, std::floor(d.x - pad)), y0 = std::max(y0, std::floor(d.y - pad));
        x1 = std::min(x1, std::ceil(d.x + d.w + pad)), y1 = std::min(y1, std::ceil(d.y + d.h + pad));
        if (!(x1 > x0 && y1 > y0)) return;  // nothing of it shows
        if ((x1 - x0) * (y1 - y0) * 4 > double(cache.budget()) * kPartShare) return whole();
        for (double v : {x0, y0, x1, y1}) variant = mix(variant, std::uint64_t(std::int64_t(v)));
        ext.bounds = {(x0 - dm.x0) / dm.xx, (y0 - dm.y0) / dm.yy, (x1 - x0) / dm.xx, (y1 - y0) / dm.yy};
        std::uint64_t& asked = parts_asked[variant];
        const bool again = asked == draws || asked == draws + 1;  // the last draw, or this one
        asked = draws + 1;
        if (!again || !draw_cached(parts_of(&c), variant, ext, [&](cairo_t*) {
                whole();
                return base::done();
            }))
            whole();
    }
    // Parts by variant, and the draw (numbered from 1) that last showed each.
    std::unordered_map<std::uint64_t, std::uint64_t> parts_asked;

    // Draws a group through the raster cache under `owner` and `variant`
    // at the context's matrix; false when the cache would not take it.
    bool draw_cached(const void* owner, std::uint64_t variant, const Extent& ext, const stage::Group& g) {
        return draw_cached(owner, variant, ext, [&](cairo_t* sub) {
            cairo_matrix_t m;
            cairo_get_matrix(sub, &m);
            return walk.contents(g, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, *this);
        });
    }

    template <class Body>
    bool draw_cached(const void* owner, std::uint64_t variant, const Extent& ext, Body&& body) {
        cairo_matrix_t dm;
        cairo_get_matrix(cr, &dm);
        double pad = ext.pad * std::max(std::abs(dm.xx), std::abs(dm.yy)) + 1;
        auto drawn = cache.draw(cr, owner, variant, ext.bounds, pad, [&](cairo_t* sub) {
            cairo_t* outer_cr = std::exchange(cr, sub);
            direct.retarget();
            base::Result<> outer = std::exchange(status, {});
            // Inside a raster everything of it is drawn.
            const Part outer_part = std::exchange(part, {});
            base::Result<> r = body(sub);
            if (r.ok()) r = std::exchange(status, {});
            part = outer_part;
            status = std::move(outer);
            cr = outer_cr;
            direct.retarget();
            return r;
        });
        if (!drawn) return false;
        note(std::move(*drawn));
        return true;
    }

    // What prepare() has still to draw, and for which frame and placement.
    struct Job {
        const stage::Symbol* symbol;
        int frame;
        bool leaf;  // a childless clip's frame; else a `use` item's artwork
        stage::Matrix at;
        const stage::Clip* subtree = nullptr;  // else: that live clip and all inside it
    };
    std::vector<Job> jobs;
    std::size_t next_job = 0;
    const stage::Clip* prepared_root = nullptr;
    int prepared_frame = 0;
    stage::Matrix prepared_at;

    static bool same(const stage::Matrix& x, const stage::Matrix& y) {
        return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
    }

    // The rasters the first draw of a fresh clip of a symbol's frame makes
    // (each clip it places on its first frame, as the stage makes them): a
    // childless clip's frame, a `use` item's artwork. The walk goes as deep
    // as artwork nests.
    struct FreshPlan : stage::GroupVisitor {
        Impl& im;
        std::vector<Job>& jobs;
        FreshPlan(Impl& i, std::vector<Job>& j) : im(i), jobs(j) {}
        stage::Visit enter(const stage::Group& g) override {
            if (g.use) {
                jobs.push_back({&g.symbol, g.frame, false, g.to_device});
                return stage::Visit::Skip;
            }
            const auto& placed = g.symbol.children;
            bool childless = std::none_of(placed.begin(), placed.end(),
                                          [&](const stage::Placement& q) { return q.resolved && q.spans(g.frame); });
            if (!childless) return stage::Visit::Descend;
            if (im.own(g.symbol, g.frame, g.to_device).cost >= kLeafWorthCaching)
                jobs.push_back({&g.symbol, g.frame, true, g.to_device});
            return stage::Visit::Skip;
        }
    };

    // The rasters the next draw of the live tree makes, as its enter()
    // would decide: childless clips' frames, `use` items' artwork, and
    // (after what they hold, so that theirs are blits) the subtrees that
    // drew the same last time, but the whole screen's: a draw comes after a
    // change, and the root is what changed.
    struct ShownPlan : stage::GroupVisitor {
        Impl& im;
        std::vector<Job>& jobs;
        const stage::Clip& root;
        ShownPlan(Impl& i, std::vector<Job>& j, const stage::Clip& r) : im(i), jobs(j), root(r) {}
        stage::Visit enter(const stage::Group& g) override {
            if (g.kind != stage::GroupKind::Clip) {
                jobs.push_back({&g.symbol, g.frame, false, g.to_device});
                return stage::Visit::Skip;
            }
            if (!g.clip->children().empty() || !im.worth_leaf(g.clip)) return stage::Visit::Descend;
            jobs.push_back({&g.symbol, g.frame, true, g.to_device});
            return stage::Visit::Skip;
        }
        void leave(const stage::Group& g) override {
            if (g.clip == &root || g.clip->children().empty()) return;
            if (const Survey* sv = im.worth_subtree(g.clip); sv && im.steady(g.clip, *sv))
                jobs.push_back({&g.symbol, g.frame, false, g.to_device, g.clip});
        }
    };

    std::vector<Job> shown_jobs;
    std::size_t next_shown = 0;
    const stage::Clip* shown_root = nullptr;
    stage::Matrix shown_at;
    std::uint64_t shown_revision = 0;

    bool prepare_shown(const stage::Clip& root, const stage::Matrix& to_device, std::uint64_t revision,
                       double budget_ms) {
        if (!cache_on) return true;
        if (shown_root != &root || shown_revision != revision || !same(shown_at, to_device)) {
            shown_jobs.clear();
            next_shown = 0;
            shown_root = &root, shown_at = to_device, shown_revision = revision;
            survey(root, to_device);
            ShownPlan plan(*this, shown_jobs, root);
            (void)walk.survey(root, to_device, plan);
        }
        return run_jobs(shown_jobs, next_shown, budget_ms, true);
    }

    bool prepare(const stage::Clip& root, int frame, const stage::Matrix& to_device, double budget_ms) {
        if (!cache_on) return true;
        if (prepared_root != &root || prepared_frame != frame || !same(prepared_at, to_device)) {
            jobs.clear();
            next_job = 0;
            prepared_root = &root, prepared_frame = frame, prepared_at = to_device;
            stage::Matrix outer = root.parent() ? to_device * root.parent()->to_stage() : to_device;
            FreshPlan plan(*this, jobs);
            (void)walk.survey_artwork(root.symbol(), frame, outer * root.transform(), plan);
        }
        return run_jobs(jobs, next_job, budget_ms, false);
    }

    // Makes the rasters of list[next..] for about budget_ms; true once all
    // are. `counted`: the item images count these uses, as for a screen
    // drawn at this placement again and again (else a screen to come).
    bool run_jobs(const std::vector<Job>& list, std::size_t& next, double budget_ms, bool counted) {
        if (next >= list.size()) return true;
        // The rasters are made as a draw would make them; the blit lands in
        // a pixel nobody sees.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cr = cairo_create(scratch);
        direct.retarget();
        cairo_set_fill_rule(cr, kShapeFill);
        cairo_set_tolerance(cr, raster::kTolerance);
        cache.begin_draw(false);
        const bool making = cache.making();
        cache.set_making(true);
        item_images.set_active(counted);
        const bool keeping = stroke_outlines.active();
        stroke_outlines.set_active(false);  // drawn into rasters, not again
        auto start = std::chrono::steady_clock::now();
        base::Result<> outer = std::exchange(status, {});
        while (next < list.size()) {
            const Job& j = list[next++];
            at(j.at);
            const stage::Symbol& s = *j.symbol;
            int f = j.frame;
            auto matrix = [](cairo_t* sub) {
                cairo_matrix_t m;
                cairo_get_matrix(sub, &m);
                return stage::Matrix{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
            };
            if (j.subtree) {
                const Survey& sv = surveys[j.subtree];
                const stage::Group g{stage::GroupKind::Clip, j.subtree, s, f, nullptr, 0, j.subtree->transform(), j.at};
                draw_cached(j.subtree, sv.signature, sv.extent, g);
            } else if (j.leaf)
                draw_cached(&s, kLeafVariant | std::uint64_t(f), extent(s, f),
                            [&](cairo_t* sub) { return walk.frame_items(s, f, matrix(sub), *this); });
            else
                draw_cached(&s, std::uint64_t(f), extent(s, f),
                            [&](cairo_t* sub) { return walk.artwork(s, f, matrix(sub), *this); });
            if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() > budget_ms)
                break;
        }
        cache.end_draw();
        cache.set_making(making);
        item_images.set_active(true);
        stroke_outlines.set_active(keeping);
        status = std::move(outer);  // failures show when the frame is drawn for real
        cairo_destroy(cr);
        cr = nullptr;
        direct.retarget();
        cairo_surface_destroy(scratch);
        return next >= list.size();
    }

    const Extent& extent(const stage::Symbol& s, int frame) {
        auto key = std::make_pair(&s, frame);
        auto it = ink_extents.find(key);
        if (it == ink_extents.end()) it = ink_extents.emplace(key, artwork_extent(pack, s, frame)).first;
        return it->second;
    }
};

CairoPainter::CairoPainter(const stage::Pack& pack) : impl_(std::make_unique<Impl>(pack)) {}
CairoPainter::~CairoPainter() = default;

void CairoPainter::set_new_rasters(bool on) {
    impl_->cache.set_making(on);
    // Nor are outlines kept for a frame drawn once at a passing scale.
    impl_->stroke_outlines.set_active(on);
}

void CairoPainter::set_raster_cache(bool on) {
    impl_->cache_on = on;
    if (!on) {
        impl_->cache.clear();
        impl_->last.clear();
    }
}

void CairoPainter::set_device_size(int width, int height) {
    // The item images were made for the last size's scale: the window is
    // not drawn at it again, and the next size's need the room.
    if (impl_->device_w && (width != impl_->device_w || height != impl_->device_h)) {
        impl_->item_images.clear();
        impl_->stroke_outlines.clear();
    }
    impl_->device_w = width, impl_->device_h = height;
    double area = double(std::max(width, 1)) * double(std::max(height, 1));
    impl_->cache.set_budget(raster_budget(area));
    impl_->item_images.set_budget(image_budget(area, impl_->cache.budget()));
    impl_->stroke_outlines.set_budget(outline_budget(impl_->cache.budget()));
}

// Drawing ahead is a saving only: a failure in it (out of memory) leaves it
// done, and the frame draws what it lacks.
bool CairoPainter::prepare(const stage::Clip& root, int frame, const stage::Matrix& to_device, double budget_ms) {
    bool done = true;
    (void)stage::guarded([&] {
        done = impl_->prepare(root, frame, to_device, budget_ms);
        return base::done();
    });
    return done;
}

bool CairoPainter::prepare_shown(const stage::Clip& root, const stage::Matrix& to_device, std::uint64_t revision,
                                 double budget_ms) {
    bool done = true;
    (void)stage::guarded([&] {
        done = impl_->prepare_shown(root, to_device, revision, budget_ms);
        return base::done();
    });
    return done;
}

void CairoPainter::survey_ink(const stage::Clip& root, const stage::Matrix& to_device,
                              const std::function<void(const ClipInk&)>& each) {
    (void)stage::guarded([&] {
        impl_->survey(root, to_device, &each);
        return base::done();
    });
}

CairoPainter::CacheStats CairoPainter::cache_stats() const {
    return {impl_->cache.bytes(), impl_->cache.budget(), impl_->cache.entries(), impl_->last.size(),
            impl_->item_images.bytes()};
}

base::Result<> CairoPainter::draw_to(cairo_t* cr, const stage::Clip& clip, const stage::Matrix& to_device) {
    return stage::guarded([&] { return draw_guarded(cr, clip, to_device); });
}

base::Result<> CairoPainter::draw_guarded(cairo_t* cr, const stage::Clip& clip, const stage::Matrix& to_device) {
    Impl& im = *impl_;
    im.status = {};
    cairo_save(cr);
    cairo_set_fill_rule(cr, kShapeFill);
    cairo_set_tolerance(cr, raster::kTolerance);
    if (im.cache_on) im.survey(clip, to_device);
    cairo_t* outer = std::exchange(im.cr, cr);
    im.direct.retarget();
    im.cache.begin_draw();
    im.item_images.begin_draw();
    im.stroke_outlines.begin_draw();
    base::Result<> drawn = im.walk.draw(clip, to_device, im);
    im.cache.end_draw();
    im.cr = outer;
    im.direct.retarget();
    // Merged, not replaced: the window and a saved picture may draw
    // different subtrees with the same painter in turn.
    if (im.cache_on) im.remember();
    cairo_restore(cr);
    if (!drawn.ok() && im.status.ok()) im.status = std::move(drawn);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) im.note(base::fail(cairo_status_to_string(cairo_status(cr))));
    return std::exchange(im.status, {});
}

base::Result<> CairoPainter::draw_overlay(cairo_t* cr, const stage::Overlay& overlay) {
    Impl& im = *impl_;
    cairo_save(cr);
    cairo_set_fill_rule(cr, kShapeFill);
    cairo_t* outer = std::exchange(im.cr, cr);
    im.direct.retarget();
    // Another matrix than the tree's: its rasters are made for it and kept.
    base::Result<> drawn = im.walk.overlay(overlay, im);
    im.cr = outer;
    im.direct.retarget();
    cairo_restore(cr);
    return drawn;
}

base::Result<> CairoPainter::draw(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) {
    return on_bitmap(into, [&](cairo_t* cr) { return draw_to(cr, clip, to_bitmap); });
}

base::Result<> CairoPainter::draw_picture(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) {
    // A kept raster blended in place of its vectors can round an edge pixel
    // a shade apart: two saves of one figure must not differ.
    bool was = std::exchange(impl_->cache_on, false);
    auto drawn = draw(clip, into, to_bitmap);
    impl_->cache_on = was;
    return drawn;
}

base::Result<> CairoPainter::draw_overlay(base::Bitmap& into, const stage::Overlay& overlay) {
    return on_bitmap(into, [&](cairo_t* cr) { return draw_overlay(cr, overlay); });
}

base::Result<> CairoPainter::on_bitmap(base::Bitmap& into, const std::function<base::Result<>(cairo_t*)>& body) {
    if (into.empty()) return base::done();
    auto* data = reinterpret_cast<unsigned char*>(into.pixels().data());
    cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, into.width(), into.height(),
                                                             into.stride());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        std::string e = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return base::fail("bitmap: " + e);
    }
    cairo_t* cr = cairo_create(s);
    auto drawn = body(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return drawn;
}

}  // namespace render
