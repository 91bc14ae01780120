// Drawing the dress-up screen with a fully dressed figure, at stage size and
// at twice that: a full redraw with no cached rasters (every pixel drawn
// from the vectors), and the redraw the window makes after a tap changed
// one layer (cached rasters reused where nothing changed). And the
// desktop's idle frame, a tick that finds nothing to redraw, and the
// frames of a resize.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "raster/rules.hpp"
#include "raster/stroker.hpp"
#include "render/damage.hpp"
#include "render/painter.hpp"
#include "render/resize_frames.hpp"
#include "scan/painter.hpp"
#include "stage/draw_walk.hpp"
#include "shell/root.hpp"

namespace {

using driver::Session;

std::unique_ptr<Session> dressed() {
    auto opened = Session::open(AVATAR_PACK_DIR);
    std::unique_ptr<driver::Session> s = opened ? std::move(opened.value()) : nullptr;
    if (!s) return nullptr;
    std::ostringstream out;
    driver::ScriptRunner run(*s);
    for (const char* line :
         {"tap startbtn", "tap defaultbtn3", "tap catbtnclothes", "tap clothingbuttons.dresstab", "tick 2"})
        run.run(line, out);
    // Every layer on a picture other than its reset one, every slot shown.
    for (auto& e : s->root().layerslots) {
        if (e.clip) e.clip->goto_and_stop(std::min(2, e.clip->total_frames()));
        if (e.slots)
            for (auto* c : *e.slots) c->set_visible(true);
    }
    run.run("tick", out);
    return s;
}

// The arrangements the benchmarks draw in: 0 the stage as placed, then the
// pack's own in order (state.SetLabel names it).
const char* const kArrangements[] = {"", "wide", "phone", "landscape", "tablet", "portrait"};
constexpr int kArrangementCount = int(std::size(kArrangements));

// Arranges the session as `kArrangements[index]` and gives the window (its
// size at `scale` device pixels a unit of the screen) and the stage's
// mapping into it, as the hosts fit the screen.
struct Arranged {
    int w = 0, h = 0;
    stage::Matrix to_window;
};
Arranged arrange(benchmark::State& state, Session& s, int index, double scale) {
    std::ostringstream out;
    const char* name = kArrangements[index];
    if (*name) driver::ScriptRunner(s).run(std::string("arrange ") + name + "\ntick", out);
    state.SetLabel(*name ? name : "as placed");
    const stage::Pack& pack = s.stage().pack();
    const stage::Arrangement* a = s.arranger().current();
    Arranged r;
    r.w = int(std::ceil((a ? a->width : pack.stage.width) * scale));
    r.h = int(std::ceil((a ? a->height : pack.stage.height) * scale));
    r.to_window = stage::fit_screen(pack, a, s.stage().root().current_frame(), r.w, r.h).fit.to_window();
    return r;
}

void report_cache(benchmark::State& state, const render::CairoPainter& painter) {
    auto st = painter.cache_stats();
    state.counters["cache_MiB"] = double(st.bytes) / (1 << 20);
    state.counters["budget_MiB"] = double(st.budget) / (1 << 20);
    state.counters["signatures"] = double(st.signatures);
    state.counters["images_MiB"] = double(st.image_bytes) / (1 << 20);
}

// state.range(1): 1 = raster cache on, and one layer changes before each
// draw as a tap would change it; 0 = no cache, nothing reused.
void BM_FullRedraw(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    double scale = double(state.range(0));
    bool cache = state.range(1) != 0;
    auto& painter = static_cast<render::CairoPainter&>(s->painter());
    painter.set_raster_cache(cache);
    const auto& info = s->stage().pack().stage;
    base::Bitmap b = base::Bitmap::make(int(info.width * scale), int(info.height * scale)).value();
    painter.set_device_size(b.width(), b.height());  // as the window does
    stage::Matrix m = stage::Matrix::place(0, 0, scale, scale, 0);
    stage::Clip* layer = nullptr;
    for (auto& e : s->root().layerslots)
        if (e.clip && e.clip->total_frames() >= 3) layer = e.clip;
    if (!layer) return state.SkipWithError("no layer with three frames");
    for (int warm = 0; warm < 3; ++warm) {
        auto drawn = painter.draw(s->stage().root(), b, m);
        if (!drawn) return state.SkipWithError(drawn.error().c_str());
    }
    int frame = 2;
    for (auto _ : state) {
        if (cache) {
            frame = frame == 2 ? 3 : 2;
            layer->goto_and_stop(frame);
        }
        std::fill(b.pixels().begin(), b.pixels().end(), 0xFFFFFFFFu);
        benchmark::DoNotOptimize(painter.draw(s->stage().root(), b, m));
        benchmark::DoNotOptimize(b.pixels().data());
    }
    state.counters["pixels"] = double(b.pixels().size());
    report_cache(state, painter);
}
BENCHMARK(BM_FullRedraw)
    ->ArgNames({"scale", "after_tap_cached"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

// The scan converter's full redraw of the same screen (the painter of the
// build for node), at stage size.
void BM_ScanRedraw(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    scan::ScanPainter painter(s->stage().pack());
    const auto& info = s->stage().pack().stage;
    base::Bitmap b = base::Bitmap::make(int(info.width), int(info.height)).value();
    auto drawn = painter.draw(s->stage().root(), b, {});
    if (!drawn) return state.SkipWithError(drawn.error().c_str());
    for (auto _ : state) {
        std::fill(b.pixels().begin(), b.pixels().end(), 0xFFFFFFFFu);
        benchmark::DoNotOptimize(painter.draw(s->stage().root(), b, {}));
        benchmark::DoNotOptimize(b.pixels().data());
    }
}
BENCHMARK(BM_ScanRedraw)->Unit(benchmark::kMillisecond);

// The window's redraw after a tap changed one layer: only the damaged
// rectangles painted over the last frame, kept between frames (compare
// BM_FullRedraw with after_tap_cached:1, which paints every pixel).
// state.range(1): the arrangement (kArrangements), drawn at the same scale.
void BM_DamagedRedraw(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    double scale = double(state.range(0));
    auto& painter = static_cast<render::CairoPainter&>(s->painter());
    const Arranged arranged = arrange(state, *s, int(state.range(1)), scale);
    const int w = arranged.w, h = arranged.h;
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    painter.set_device_size(w, h);
    const stage::Matrix m = arranged.to_window;
    stage::Clip* layer = nullptr;
    for (auto& e : s->root().layerslots)
        if (e.clip && e.clip->total_frames() >= 3) layer = e.clip;
    if (!layer) return state.SkipWithError("no layer with three frames");
    render::Damage damage;
    double painted = 0;
    auto frame = [&] {
        auto rects = damage.update(painter, s->stage().root(), m, w, h);
        for (const auto& r : rects) painted += double(r.w) * r.h;
        if (rects.empty()) return;
        cairo_t* cr = cairo_create(canvas);
        render::Damage::clip_to(cr, rects);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        benchmark::DoNotOptimize(painter.draw_to(cr, s->stage().root(), m));
        cairo_destroy(cr);
        cairo_surface_flush(canvas);
    };
    for (int warm = 0; warm < 3; ++warm) frame();
    painted = 0;
    int f = 2;
    for (auto _ : state) {
        f = f == 2 ? 3 : 2;
        layer->goto_and_stop(f);
        frame();
    }
    cairo_surface_destroy(canvas);
    state.counters["painted_share"] = painted / (double(w) * h * double(state.iterations()));
    report_cache(state, painter);
}
BENCHMARK(BM_DamagedRedraw)
    ->ArgNames({"scale", "arrangement"})
    ->ArgsProduct({{1, 2, 3, 4}, {0}})
    ->ArgsProduct({{2}, benchmark::CreateDenseRange(1, kArrangementCount - 1, 1)})
    ->Unit(benchmark::kMillisecond);

// The first draw after start: fonts opened, text laid out, rasters made.
void BM_FirstRedraw(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    const auto& info = s->stage().pack().stage;
    base::Bitmap b = base::Bitmap::make(info.width, info.height).value();
    for (auto _ : state) {
        render::CairoPainter fresh(s->stage().pack());
        benchmark::DoNotOptimize(fresh.draw(s->stage().root(), b, {}));
    }
}
BENCHMARK(BM_FirstRedraw)->Unit(benchmark::kMillisecond);

// The first draw of the dress-up screen as the program makes it: the same
// painter drew the title and theme screens before (fonts open), nothing of
// the dress-up screen is cached yet (prepared:0), or its rasters were drawn
// ahead while the theme screen showed, as the window's idle frames do
// (prepared:1).
// state.range(1): the arrangement (kArrangements), at scale 1.
void BM_FirstDressUpRedraw(benchmark::State& state) {
    const bool prepared = state.range(0) != 0;
    const int arrangement = int(state.range(1));
    // Each session is put away while the clock stands: its teardown (every
    // raster freed) is not the frame's.
    std::unique_ptr<driver::ScriptRunner> run;
    std::unique_ptr<Session> s;
    base::Bitmap b;
    for (auto _ : state) {
        state.PauseTiming();
        run.reset();
        s.reset();
        auto opened = Session::open(AVATAR_PACK_DIR);
        if (!opened) return state.SkipWithError("no pack");
        s = std::move(opened.value());
        auto& painter = static_cast<render::CairoPainter&>(s->painter());
        const Arranged arranged = arrange(state, *s, arrangement, 1);
        auto& root = s->stage().root();
        // Each screen at its own origin in the arrangement.
        auto to_window = [&](int frame) {
            return stage::fit_screen(s->stage().pack(), s->arranger().current(), frame, arranged.w, arranged.h)
                .fit.to_window();
        };
        b = base::Bitmap::make(arranged.w, arranged.h).value();
        std::ostringstream out;
        run = std::make_unique<driver::ScriptRunner>(*s);
        (void)painter.draw(root, b, to_window(root.current_frame()));  // title
        run->run("tap startbtn", out);
        (void)painter.draw(root, b, to_window(root.current_frame()));  // themes
        if (prepared) {
            while (!painter.prepare(root, root.current_frame() + 1, to_window(root.current_frame() + 1), 4)) {
            }
        }
        run->run("tap defaultbtn3", out);
        run->run("tick", out);
        const stage::Matrix m = to_window(root.current_frame());
        state.ResumeTiming();
        benchmark::DoNotOptimize(painter.draw(root, b, m));
    }
}
BENCHMARK(BM_FirstDressUpRedraw)
    ->ArgNames({"prepared", "arrangement"})
    ->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, kArrangementCount - 1, 1)})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// What the desktop loop does on a frame where nothing changed: the tick and
// the revision check that finds no redraw due.
void BM_IdleFrame(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    auto& st = s->stage();
    st.tick();
    std::uint64_t drawn = st.revision();
    std::int64_t redraws = 0;
    for (auto _ : state) {
        st.tick();
        if (st.revision() != drawn) {
            ++redraws;
            drawn = st.revision();
        }
    }
    state.counters["redraws"] = double(redraws);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// A frame while the window is being resized: each draw at a scale a little
// off the last one, as a drag makes them, with nothing else changed; drawn
// exactly (stretched:0) or stretched from the last exact drawing, as the
// window does until the size stays put (stretched:1).
void BM_ResizeFrame(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    auto& painter = static_cast<render::CairoPainter&>(s->painter());
    const auto& info = s->stage().pack().stage;
    const double base = double(state.range(0));
    const bool stretch = state.range(1) != 0;
    render::ResizeFrames frames;
    auto frame = [&](double scale, bool resizing) {
        int w = int(info.width * scale), h = int(info.height * scale);
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(target);
        painter.set_device_size(w, h);
        auto drawn = frames.draw(cr, painter, s->stage().root(),
                                 stage::Rect{0, 0, double(info.width), double(info.height)}, 0, 0, scale, resizing,
                                 s->stage().revision());
        cairo_destroy(cr);
        cairo_surface_destroy(target);
        return drawn;
    };
    for (int warm = 0; warm < 3; ++warm) (void)frame(base, false);
    int step = 0;
    for (auto _ : state) {
        double scale = base * (1 + 0.004 * (1 + step++ % 50));  // about a pixel wider each frame
        benchmark::DoNotOptimize(frame(scale, stretch));
    }
}
BENCHMARK(BM_ResizeFrame)
    ->ArgNames({"scale", "stretched"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// The redraw after a tap that follows a settled resize, drawn from the
// damage as the window draws it: at once (idle:0, no raster of the new
// scale made yet, so the frame draws what it lacks directly, as the
// window's frames do until idle time has made them), or once idle time has
// made the rasters of what the window shows (idle:1, prepare_shown in
// calls of 4 ms; its total is reported).
void BM_TapAfterSettle(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    auto& painter = static_cast<render::CairoPainter&>(s->painter());
    const auto& info = s->stage().pack().stage;
    const double base = double(state.range(0));
    const bool idle = state.range(1) != 0;
    stage::Clip* layer = nullptr;
    for (auto& e : s->root().layerslots)
        if (e.clip && e.clip->total_frames() >= 3) layer = e.clip;
    if (!layer) return state.SkipWithError("no layer with three frames");
    render::ResizeFrames frames;
    cairo_surface_t* canvas = nullptr;
    int w = 0, h = 0, frame = 2, step = 0;
    double scale = base, idle_ms = 0;
    render::Damage damage;
    auto draw = [&](bool resizing, bool making) {
        auto rects = damage.update(painter, s->stage().root(), stage::Matrix::place(0, 0, scale, scale, 0), w, h);
        if (rects.empty()) return;
        cairo_t* cr = cairo_create(canvas);
        render::Damage::clip_to(cr, rects);
        painter.set_new_rasters(making);
        benchmark::DoNotOptimize(frames.draw(cr, painter, s->stage().root(),
                                             stage::Rect{0, 0, double(info.width), double(info.height)}, 0, 0, scale,
                                             resizing, s->stage().revision()));
        painter.set_new_rasters(true);
        cairo_destroy(cr);
        cairo_surface_flush(canvas);
    };
    auto resize = [&](double to) {
        scale = to;
        w = int(info.width * scale), h = int(info.height * scale);
        if (canvas) cairo_surface_destroy(canvas);
        canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        painter.set_device_size(w, h);
        damage.invalidate();
    };
    resize(base);
    for (int warm = 0; warm < 3; ++warm) draw(false, true);
    for (auto _ : state) {
        state.PauseTiming();
        // A drag of a few frames to a new size, the frame that settles it,
        // and (idle:1) the idle work.
        double to = base * (1 + 0.004 * (1 + step++ % 50));
        for (double sc : {(scale + to) / 2, to}) {
            resize(sc);
            draw(true, true);
        }
        damage.invalidate();
        draw(false, true);
        if (idle) {
            auto t0 = std::chrono::steady_clock::now();
            while (!painter.prepare_shown(s->stage().root(), stage::Matrix::place(0, 0, scale, scale, 0),
                                          s->stage().revision(), 4)) {
            }
            idle_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        frame = frame == 2 ? 3 : 2;
        layer->goto_and_stop(frame);
        state.ResumeTiming();
        draw(false, idle);
    }
    if (canvas) cairo_surface_destroy(canvas);
    state.counters["idle_work_ms"] = idle ? idle_ms / double(state.iterations()) : 0;
}
BENCHMARK(BM_TapAfterSettle)
    ->ArgNames({"scale", "idle"})
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// Memory after a long random session: taps anywhere, a tick and a redraw
// per step, drawn as the window draws (only the damaged rectangles painted
// over the last frame, kept between frames); at one window scale (range(1):
// 1x to 4x), or (range(1) = 0) with the window resized every fifty steps
// between 1x and 4x. Reports the heap the session holds (rasters are most
// of it) at the end, its peak, and the median and slowest redraw after a tap that
// changed something (the damage found and painted).
void BM_LongSession(benchmark::State& state) {
    auto in_use = [] {
        struct mallinfo2 m = mallinfo2();
        return double(m.uordblks + m.hblkhd) / (1 << 20);
    };
    // What the session holds, not what the run's earlier benchmarks left.
    const double before = in_use();
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    auto& painter = static_cast<render::CairoPainter&>(s->painter());
    auto& st = s->stage();
    const auto& info = st.pack().stage;
    const double scales[] = {1, 1.5, 2, 2.5, 3, 4};
    const double fixed = double(state.range(1));
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> px(0, info.width), py(0, info.height);
    double peak = 0, heap = 0, painted = 0, pixels = 0;
    std::vector<double> redraws;
    for (auto _ : state) {
        double scale = fixed > 0 ? fixed : 1;
        cairo_surface_t* canvas = nullptr;
        int w = 0, h = 0;
        render::Damage damage;
        auto resize = [&] {
            if (canvas) cairo_surface_destroy(canvas);
            w = int(info.width * scale), h = int(info.height * scale);
            canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            painter.set_device_size(w, h);
        };
        resize();
        for (int step = 0; step < int(state.range(0)); ++step) {
            if (fixed == 0 && step % 50 == 49) {
                scale = scales[rng() % 6];
                resize();
            }
            auto revision = st.revision();
            if (stage::Clip* c = st.hit_test({px(rng), py(rng)})) st.dispatch_tap(c);
            st.tick();
            bool tapped = st.revision() != revision;
            auto t0 = std::chrono::steady_clock::now();
            stage::Matrix m = stage::Matrix::place(0, 0, scale, scale, 0);
            auto rects = damage.update(painter, st.root(), m, w, h);
            if (!rects.empty()) {
                cairo_t* cr = cairo_create(canvas);
                render::Damage::clip_to(cr, rects);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_paint(cr);
                benchmark::DoNotOptimize(painter.draw_to(cr, st.root(), m));
                cairo_destroy(cr);
                cairo_surface_flush(canvas);
            }
            if (tapped && step > 0) {
                redraws.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                for (const auto& r : rects) painted += double(r.w) * r.h;
                pixels += double(w) * h;
            }
            peak = std::max(peak, in_use() - before);
        }
        heap = in_use() - before;
        cairo_surface_destroy(canvas);
    }
    std::sort(redraws.begin(), redraws.end());
    state.counters["heap_MiB"] = heap;
    state.counters["peak_MiB"] = peak;
    state.counters["tap_redraw_ms"] = redraws.empty() ? 0 : redraws[redraws.size() / 2];
    state.counters["tap_redraw_p90_ms"] = redraws.empty() ? 0 : redraws[redraws.size() * 9 / 10];
    state.counters["tap_painted_share"] = pixels > 0 ? painted / pixels : 0;
    report_cache(state, painter);
}
BENCHMARK(BM_LongSession)
    ->ArgNames({"steps", "scale"})
    ->Args({3000, 0})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Args({1000, 3})
    ->Args({1000, 4})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The stroker alone: every stroke of the dressed screen turned into its
// outline, at stage size and at twice that (what an uncached redraw
// strokes, without the pixels).
void BM_StrokeOutlines(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    struct Stroke {
        stage::Path path;
        double width;
        stage::Matrix m;
    };
    struct Gather : stage::DrawBackend {
        std::vector<Stroke> strokes;
        base::Result<> shape(const stage::DrawItem& it, const stage::Path& outline, const stage::Matrix& m) override {
            if (it.paint.stroke && it.paint.stroke_width > 0 && it.paint.stroke->a > 0)
                strokes.push_back({outline, it.paint.stroke_width, m});
            return base::done();
        }
        base::Result<> text(const stage::DrawItem&, const stage::PlacedText&, const stage::Matrix&) override {
            return base::done();
        }
        base::Result<> image(const stage::DrawItem&, const std::filesystem::path&, const stage::Matrix&) override {
            return base::done();
        }
        base::Result<stage::FontExtents> extents(const std::filesystem::path&, double size) override {
            return stage::FontExtents{size * 0.8, size * 0.2};
        }
        base::Result<double> advance(const std::filesystem::path&, double size, const std::string& line) override {
            return size * 0.5 * double(line.size());
        }
        void clip_to(const stage::Rect&) override {}
        void unclip() override {}
        void ring(const stage::Rect&, double, const stage::Color&) override {}
    } gather;
    double scale = double(state.range(0));
    stage::DrawWalk walk(s->stage().pack());
    (void)walk.draw(s->stage().root(), stage::Matrix::place(0, 0, scale, scale, 0), gather);
    raster::Outline o;
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const auto& st : gather.strokes) {
            raster::stroke_outline(st.path, st.width, st.m, raster::kTolerance, o);
            points += o.points.size();
        }
        benchmark::DoNotOptimize(o.points.data());
    }
    state.counters["strokes"] = double(gather.strokes.size());
    state.counters["points"] = double(points);
}
BENCHMARK(BM_StrokeOutlines)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
