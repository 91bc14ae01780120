// One headless run of the app: a loaded pack, its stage, the headless
// services and the started app. Tests, benchmarks and avatar-script drive
// the app through it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/app_host.hpp"
#include "platform/headless/headless.hpp"
#include "base/result.hpp"
#include "shell/app.hpp"
#include "stage/arrangement.hpp"
#include "stage/content.hpp"
#include "stage/stage.hpp"

namespace driver {

namespace hl = platform::headless;

class Session {
public:
    // Fails with the loader's message when the pack is missing or broken.
    static base::Result<std::unique_ptr<Session>> open(const std::filesystem::path& pack_dir);
    // A fresh app on a pack loaded once (for runs that start many apps); the
    // pack must outlive the session.
    static std::unique_ptr<Session> open(const stage::Pack& pack);
    ~Session();

    stage::Stage& stage() { return *stage_; }
    shell::App& app() { return host_->app(); }
    shell::Root& root();
    hl::EventLog& events() { return events_; }
    hl::HeadlessApplication& application() { return application_; }
    hl::HeadlessAudio& audio() { return audio_; }
    hl::HeadlessAdverts& adverts() { return adverts_; }
    hl::HeadlessGallery& gallery() { return gallery_; }
    hl::HeadlessSaveDialog& save_dialog() { return dialog_; }
    hl::HeadlessRandom& random() { return random_; }
    hl::PendingSaves& pending() { return pending_; }
    stage::Painter& painter() { return *painter_; }
    base::PngEncoder& png() { return *png_; }
    const stage::Pack& pack() const { return *pack_; }

    // The screen's arrangement (none at first: the stage as the pack
    // places it); once a frame and after each event the driver applies it.
    stage::Arranger& arranger() { return *arranger_; }

    // What the screen shows now, the advert strip included: the stage, or
    // the arrangement's screen at scale 1.
    base::Result<base::Bitmap> screen();

private:
    Session() = default;
    void post(std::function<void()> ev) { stage_->post(std::move(ev)); }

    std::unique_ptr<stage::Pack> owned_;
    const stage::Pack* pack_ = nullptr;
    std::unique_ptr<stage::Stage> stage_;
    std::unique_ptr<stage::Arranger> arranger_;
    hl::EventLog events_;
    hl::HeadlessApplication application_{events_};
    hl::HeadlessAudio audio_{events_};
    hl::HeadlessAdverts adverts_{events_, [this](std::function<void()> ev) { post(std::move(ev)); }};
    hl::HeadlessUrls urls_{events_};
    hl::PendingSaves pending_;
    hl::HeadlessGallery gallery_{events_, pending_};
    hl::HeadlessSaveDialog dialog_{events_, pending_};
    hl::HeadlessRandom random_;
    hl::HeadlessLog log_{events_};
    std::unique_ptr<stage::Painter> painter_;
    std::unique_ptr<base::PngEncoder> png_;
    std::unique_ptr<host::AppHost> host_;
};

}  // namespace driver
