// Loading and validating the full generated pack, as the program does at start.
#include <benchmark/benchmark.h>

#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace {

void BM_LoadAndValidatePack(benchmark::State& state) {
    const stage::Requirements reached = shell::reached();
    for (auto _ : state) {
        stage::LoadResult res = stage::load_pack(AVATAR_PACK_DIR, reached);
        if (!res.ok()) {
            state.SkipWithError(res.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(res.pack.get());
    }
}
BENCHMARK(BM_LoadAndValidatePack)->Unit(benchmark::kMillisecond);

void BM_ValidateOnly(benchmark::State& state) {
    const stage::Requirements reached = shell::reached();
    stage::LoadResult res = stage::load_pack(AVATAR_PACK_DIR, reached);
    if (!res.ok()) {
        state.SkipWithError(res.message().c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(stage::validate(*res.pack, reached));
}
BENCHMARK(BM_ValidateOnly)->Unit(benchmark::kMillisecond);

}  // namespace
