// Drawing the paths that once hung or exhausted the drawing (many random
// stroked segments, millions of segments, a very wide stroke), through the
// cairo painter's own fills and strokes and through the scan painter: each
// drawn, or refused by the drawing budget, in bounded time.
#include <benchmark/benchmark.h>

#include "render/painter.hpp"
#include "scan/painter.hpp"
#include "support/hostile_paths.hpp"

namespace {

constexpr int kWidth = 800, kHeight = 600;

template <class Painter>
void BM_HostilePath(benchmark::State& state) {
    const support::HostilePath& c = support::kHostilePaths[state.range(0)];
    support::ItemsStage scene(kWidth, kHeight, {support::hostile_item(c, kWidth, kHeight)});
    Painter painter(scene.pack);
    auto b = base::Bitmap::make(kWidth, kHeight, 0xFFFFFFFFu).value();
    bool drawn = false;
    for (auto _ : state) drawn = painter.draw(scene.st->root(), b, stage::Matrix{}).ok();
    state.SetLabel(std::string(c.name) + (drawn ? ": drawn" : ": refused"));
}

void cases(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < std::size(support::kHostilePaths); ++i) b->Arg(int(i));
}

BENCHMARK_TEMPLATE(BM_HostilePath, render::CairoPainter)->Apply(cases)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_HostilePath, scan::ScanPainter)->Apply(cases)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
