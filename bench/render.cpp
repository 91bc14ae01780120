// Drawing the dress-up screen with a fully dressed figure, at stage size and
// at twice that: a full redraw with no cached rasters (every pixel drawn
// from the vectors), and the redraw the window makes after a tap changed
// one layer (cached rasters reused where nothing changed). And the
// desktop's idle frame, a tick that finds nothing to redraw.
#include <benchmark/benchmark.h>

#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "render/painter.hpp"
#include "shell/root.hpp"

namespace {

using driver::Session;

std::unique_ptr<Session> dressed() {
    auto opened = Session::open(AVATAR_PACK_DIR);
    std::unique_ptr<driver::Session> s = opened ? std::move(opened.value()) : nullptr;
    if (!s) return nullptr;
    std::ostringstream out;
    driver::ScriptRunner run(*s);
    for (const char* line : {"tap startbtn", "tap defaultbtn3", "tap catbtnclothes", "tap clothingbuttons.dresstab",
                             "tick 2"})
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
    platform::Bitmap b = platform::Bitmap::make(int(info.width * scale), int(info.height * scale)).value();
    stage::Matrix m = stage::Matrix::place(0, 0, scale, scale, 0);
    stage::Clip* layer = nullptr;
    for (auto& e : s->root().layerslots)
        if (e.clip && e.clip->total_frames() >= 3) layer = e.clip;
    if (!layer) return state.SkipWithError("no layer with three frames");
    for (int warm = 0; warm < 3; ++warm) {
        auto drawn = painter.draw(s->stage(), s->stage().root(), b, m);
        if (!drawn) return state.SkipWithError(drawn.error().c_str());
    }
    int frame = 2;
    for (auto _ : state) {
        if (cache) {
            frame = frame == 2 ? 3 : 2;
            layer->goto_and_stop(frame);
        }
        std::fill(b.pixels().begin(), b.pixels().end(), 0xFFFFFFFFu);
        benchmark::DoNotOptimize(painter.draw(s->stage(), s->stage().root(), b, m));
        benchmark::DoNotOptimize(b.pixels().data());
    }
    state.counters["pixels"] = double(b.pixels().size());
}
BENCHMARK(BM_FullRedraw)
    ->ArgNames({"scale", "after_tap_cached"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// The first draw after start: fonts opened, text laid out, rasters made.
void BM_FirstRedraw(benchmark::State& state) {
    auto s = dressed();
    if (!s) return state.SkipWithError("no pack");
    const auto& info = s->stage().pack().stage;
    platform::Bitmap b = platform::Bitmap::make(info.width, info.height).value();
    for (auto _ : state) {
        render::CairoPainter fresh(s->stage().pack());
        benchmark::DoNotOptimize(fresh.draw(s->stage(), s->stage().root(), b, {}));
    }
}
BENCHMARK(BM_FirstRedraw)->Unit(benchmark::kMillisecond);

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

}  // namespace
