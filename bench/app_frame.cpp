// The app's own costs on the dress-up screen, without drawing: one displayed
// frame, the per-frame cascade, a remove-all, and the dress-up set-up.
#include <benchmark/benchmark.h>

#include <sstream>

#include "editor/categories.hpp"
#include "editor/tabs.hpp"
#include "platform/headless/headless.hpp"
#include "driver/script.hpp"
#include "driver/session.hpp"
#include "render/painter.hpp"
#include "render/png_encoder.hpp"
#include "shell/reach.hpp"
#include "shell/root.hpp"
#include "shell/screens.hpp"
#include "stage/loader.hpp"

namespace {

using driver::Session;

// Reaches the dress-up screen by the same scripted taps each time, so the benches that use it
// start from one state. Null when the pack does not open, which each caller must check before use;
// the script's output is dropped.
std::unique_ptr<Session> dressup() {
    auto opened = Session::open(AVATAR_PACK_DIR);
    std::unique_ptr<driver::Session> s = opened ? std::move(opened.value()) : nullptr;
    if (!s) return nullptr;
    std::ostringstream out;
    driver::ScriptRunner run(*s);
    run.run("tap startbtn", out);
    run.run("tap defaultbtn3", out);
    run.run("tap catbtnclothes", out);
    run.run("tap clothingbuttons.dresstab", out);
    return s;
}

void BM_DisplayedFrame(benchmark::State& state) {
    auto s = dressup();
    if (!s) return state.SkipWithError("no pack");
    // The session is opened before the loop, so only the tick is timed.
    for (auto _ : state) s->stage().tick();
}
BENCHMARK(BM_DisplayedFrame);

// Calls the cascade straight on the root, with no stage tick around it, to set its cost apart from
// the whole frame's.
void BM_Constantlyrunme(benchmark::State& state) {
    auto s = dressup();
    if (!s) return state.SkipWithError("no pack");
    for (auto _ : state) editor::constantlyrunme(s->root());
}
BENCHMARK(BM_Constantlyrunme);

void BM_RemoveAll(benchmark::State& state) {
    auto s = dressup();
    if (!s) return state.SkipWithError("no pack");
    stage::TapEvent ev{};
    // Nothing is put back between rounds: from the second on, the click meets the screen the first
    // one left. Taking the events each round is part of the time measured.
    for (auto _ : state) {
        editor::removeallcategoryclick(s->root(), ev);
        s->events().take();
    }
}
BENCHMARK(BM_RemoveAll);

// The 24 steps alone: a fresh stage already on the dress-up screen's frame
// (its clips made, no script attached), then the set-up.
struct Bare {
    explicit Bare(const stage::Pack& pack) : stage(pack) {}
    stage::Stage stage;
    // Declared ahead of the services built on it: members are made in this order and destroyed in
    // reverse, so the log outlives them.
    platform::headless::EventLog log;
    platform::headless::HeadlessApplication app{log};
    platform::headless::HeadlessAudio audio{log};
    platform::headless::HeadlessAdverts adverts{log, [](std::function<void()>) {}};
    platform::headless::HeadlessUrls urls{log};
    // Shared by the gallery and the dialog below, so it must stay above both.
    platform::headless::PendingSaves pending;
    platform::headless::HeadlessGallery gallery{log, pending};
    platform::headless::HeadlessSaveDialog dialog{log, pending};
    platform::headless::HeadlessRandom random;
    platform::headless::HeadlessLog dlog{log};
    render::PngWriter png;
};

void BM_DressUpSetup(benchmark::State& state) {
    // Loaded once, outside the timing; the painter and each round's stage are built from this one
    // pack.
    auto loaded = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    if (!loaded.ok()) return state.SkipWithError("no pack");
    render::CairoPainter painter(*loaded.pack);
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<Bare>(*loaded.pack);
        platform::Services services{b->app,
                                    b->audio,
                                    b->adverts,
                                    b->urls,
                                    b->gallery,
                                    b->dialog,
                                    b->png,
                                    b->random,
                                    b->dlog,
                                    painter,
                                    [](std::function<void()>) {}};
        // The frame is entered before the shell's root exists, so making its clips stays out of
        // the measured set-up.
        b->stage.root().goto_and_stop(3);
        auto root = std::make_unique<shell::Root>(b->stage, services);
        root->themeswitch = 4;
        state.ResumeTiming();
        shell::dressup_setup(*root);
        state.PauseTiming();
        // The root was built on b's stage and services, so it must go first.
        root.reset();
        b.reset();
        // The timer must be running again when the round ends, since the next round, or the loop's
        // end, pauses it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DressUpSetup)->Unit(benchmark::kMicrosecond);

}  // namespace
