/*
 * Builds a headless app over a content pack and draws what its screen shows. Opening by path loads
 * the pack and hands it to the other overload, which creates the stage, the arranger, the drawing
 * parts and last the host, which takes references to the rest. Events posted by the services pass
 * through the session into the stage's queue, and those queued during the start are delivered
 * before open returns.
 */
#include "driver/session.hpp"

#include <algorithm>
#include <cmath>

#include "driver/drawing.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace driver {

base::Result<std::unique_ptr<Session>> Session::open(const std::filesystem::path& pack_dir) {
    auto loaded = stage::load_pack(pack_dir, shell::reached(), pack_file_checks());
    if (!loaded.ok()) return base::fail(loaded.message());
    auto s = open(*loaded.pack);
    // The pack stays at its address when its ownership moves, so the references taken by the
    // open() call above remain valid.
    s->owned_ = std::move(loaded.pack);
    return s;
}

std::unique_ptr<Session> Session::open(const stage::Pack& pack) {
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<Session> s(new Session());
    s->pack_ = &pack;
    s->stage_ = std::make_unique<stage::Stage>(*s->pack_);
    s->arranger_ = std::make_unique<stage::Arranger>(*s->stage_);
    s->painter_ = make_painter(*s->pack_);
    s->png_ = make_png_encoder();
    // The callback keeps this raw pointer. That works because the session lives on the heap and
    // does not move when its unique_ptr does.
    Session* self = s.get();
    s->host_ = std::make_unique<host::AppHost>(
        *s->stage_, platform::Services{s->application_, s->audio_, s->adverts_, s->urls_, s->gallery_, s->dialog_,
                                       *s->png_, s->random_, s->log_, *s->painter_,
                                       [self](std::function<void()> ev) { self->post(std::move(ev)); }});
    s->stage_->deliver_queued();
    return s;
}

Session::~Session() {
    // The app's handlers reference the stage and the services: drop it first.
    host_.reset();
    // The arranger refers to the stage, so it goes first. Left to declaration order, the services
    // would be destroyed before both of them.
    arranger_.reset();
    stage_.reset();
}

shell::Root& Session::root() { return host_->app().root(); }

base::Result<base::Bitmap> Session::screen() {
    const auto& info = pack_->stage;
    std::uint32_t bg = 0xFF000000u | (std::uint32_t(info.background.r) << 16) |
                       (std::uint32_t(info.background.g) << 8) | info.background.b;
    const stage::Arrangement* a = arranger_->current();
    // An arrangement's size may be fractional: a width of 400.5 gives 401 pixels, so the last
    // partial column is kept.
    const int w = a ? int(std::ceil(a->width)) : info.width, h = a ? int(std::ceil(a->height)) : info.height;
    auto made = base::Bitmap::make(w, h, bg);
    if (!made) return made;
    base::Bitmap& b = made.value();
    const stage::ScreenFit fit = stage::fit_screen(*pack_, a, stage_->root().current_frame(), w, h);
    if (auto drawn = painter_->draw(stage_->root(), b, fit.fit.to_window()); !drawn) return base::fail(drawn.error());
    // The strip lies over the stage; headless it shows as a plain grey band.
    if (auto* v = adverts_.view(); v && v->attached()) {
        const auto r = fit.strip_at(v->rect());
        // Clamped to the bitmap, as the strip may reach past it. One wholly to the right, say at x
        // 500 on a 480 wide screen, gives x0 = 500 and x1 = 480, and the x0 < x1 test keeps fill
        // from getting a reversed range.
        int x0 = std::max(0, int(r.x)), x1 = std::min(b.width(), int(r.x + r.w));
        for (int y = std::max(0, int(r.y)); y < std::min(b.height(), int(r.y + r.h)); ++y)
            if (x0 < x1) std::fill(b.row(y).begin() + x0, b.row(y).begin() + x1, 0xFFC8C8C8u);
    }
    return made;
}

}  // namespace driver
