// Loading and validating the full generated pack, as the program does at
// start (from the binary form the build makes beside pack.json), from its
// JSON alone, and beside a fast JSON parser reading the same pack.json.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#ifdef AVATAR_HAS_SIMDJSON
#include <simdjson.h>
#endif

#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/pack_binary.hpp"

namespace {

namespace fs = std::filesystem;

// A copy of the pack folder without `left_out`, removed at the end.
struct PackCopy {
    explicit PackCopy(const char* left_out) {
        dir = fs::temp_directory_path() / ("bench-pack-" + std::string(left_out) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(AVATAR_PACK_DIR, dir, fs::copy_options::recursive);
        fs::remove(dir / left_out);
    }
    ~PackCopy() { fs::remove_all(dir); }
    fs::path dir;
};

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
// and from pack.json alone, with the same checks after.
void load_copy(benchmark::State& state, const char* left_out) {
    PackCopy copy(left_out);
    const stage::Requirements reached = shell::reached();
    for (auto _ : state) {
        stage::LoadResult res = stage::load_pack(copy.dir, reached);
        if (!res.ok()) {
            state.SkipWithError(res.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(res.pack.get());
    }
}
void BM_LoadAndValidateBinaryPack(benchmark::State& state) { load_copy(state, "pack.json"); }
BENCHMARK(BM_LoadAndValidateBinaryPack)->Unit(benchmark::kMillisecond);
void BM_LoadAndValidateJsonPack(benchmark::State& state) { load_copy(state, stage::kPackBinaryName); }
BENCHMARK(BM_LoadAndValidateJsonPack)->Unit(benchmark::kMillisecond);

#ifdef AVATAR_HAS_SIMDJSON
// The start's load beside simdjson reading pack.json into its document
// (the file read, then parsed), in turns, so both see the same machine:
// counters are medians in ms and their ratio.
void BM_LoadBesideSimdjson(benchmark::State& state) {
    const stage::Requirements reached = shell::reached();
    simdjson::dom::parser parser;
    std::vector<double> ours, theirs;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = clock::now();
        stage::LoadResult res = stage::load_pack(AVATAR_PACK_DIR, reached);
        auto t1 = clock::now();
        auto json = simdjson::padded_string::load((fs::path(AVATAR_PACK_DIR) / "pack.json").string());
        simdjson::dom::element doc;
        auto err = json.error() ? json.error() : parser.parse(json.value_unsafe()).get(doc);
        auto t2 = clock::now();
        if (!res.ok() || err) {
            state.SkipWithError(res.ok() ? simdjson::error_message(err) : res.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(doc);
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["load_ms"] = median(ours);
    state.counters["simdjson_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / std::max(median(theirs), 1e-9);
}
BENCHMARK(BM_LoadBesideSimdjson)->Iterations(60)->Unit(benchmark::kMillisecond);
#endif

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
