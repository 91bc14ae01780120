// One headless run of the app: a loaded pack, its stage, the headless
// services and the started app.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless/headless.hpp"
#include "shell/app.hpp"
#include "stage/content.hpp"
#include "stage/stage.hpp"

namespace platform::headless {

class Session {
public:
    // Null with `error` set when the pack is missing or broken.
    static std::unique_ptr<Session> open(const std::filesystem::path& pack_dir, std::string& error);
    ~Session();

    stage::Stage& stage() { return *stage_; }
    shell::App& app() { return *app_; }
    shell::Root& root();
    EventLog& events() { return events_; }
    HeadlessApplication& application() { return application_; }
    HeadlessAudio& audio() { return audio_; }
    HeadlessAdverts& adverts() { return adverts_; }
    HeadlessGallery& gallery() { return gallery_; }
    HeadlessSaveDialog& save_dialog() { return dialog_; }
    HeadlessRandom& random() { return random_; }
    PendingSaves& pending() { return pending_; }
    Painter& painter() { return *painter_; }
    PngEncoder& png() { return *png_; }

    // What the screen shows now, the advert strip included.
    Bitmap screen();

private:
    Session() = default;
    void post(std::function<void()> ev) { stage_->post(std::move(ev)); }

    std::unique_ptr<stage::Pack> pack_;
    std::unique_ptr<stage::Stage> stage_;
    EventLog events_;
    HeadlessApplication application_{events_};
    HeadlessAudio audio_{events_};
    HeadlessAdverts adverts_{events_, [this](std::function<void()> ev) { post(std::move(ev)); }};
    HeadlessUrls urls_{events_};
    PendingSaves pending_;
    HeadlessGallery gallery_{events_, pending_};
    HeadlessSaveDialog dialog_{events_, pending_};
    HeadlessRandom random_;
    HeadlessLog log_{events_};
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<PngEncoder> png_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<shell::App> app_;
};

}  // namespace platform::headless
