// Loading and validating the full generated pack, as the program does at start.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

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

// The same pack from its binary form alone (a folder like the web site's),
// with the same checks after.
void BM_LoadAndValidateBinaryPack(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bench-pack-bin-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(AVATAR_PACK_DIR, dir, fs::copy_options::recursive);
    fs::remove(dir / "pack.json");
    const stage::Requirements reached = shell::reached();
    for (auto _ : state) {
        stage::LoadResult res = stage::load_pack(dir, reached);
        if (!res.ok()) {
            state.SkipWithError(res.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(res.pack.get());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadAndValidateBinaryPack)->Unit(benchmark::kMillisecond);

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

namespace {

// One symbol with many placed children, each name used twice on frames
// apart: the duplicate-name check must stay linear in the children.
void BM_ValidateManyChildren(benchmark::State& state) {
    stage::Pack pack;
    pack.root = "root";
    stage::Symbol& root = pack.symbols["root"];
    root.name = "root";
    root.frames.resize(2);
    stage::Symbol& dot = pack.symbols["dot"];
    dot.name = "dot";
    dot.frames.resize(1);
    for (long i = 0; i < state.range(0); ++i)
        for (int f = 1; f <= 2; ++f) {
            stage::Placement pl;
            pl.name = "c" + std::to_string(i);
            pl.symbol = "dot";
            pl.from = pl.to = f;
            root.children.push_back(pl);
        }
    stage::link(pack);
    for (auto _ : state) benchmark::DoNotOptimize(stage::validate(pack, {}));
}
BENCHMARK(BM_ValidateManyChildren)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
