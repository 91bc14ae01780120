/*
 * Builds the desktop services, starts the app on them and runs the window's loop until it ends.
 * The order of the locals carries the lifetimes: they are destroyed in reverse, so the focus, the
 * words and the host go before the services and the stage they use.
 */
#include "host/desktop/run_app.hpp"

#include "editor/navigation_tables.hpp"
#include "host/app_host.hpp"
#include "platform/desktop/advert.hpp"
#include "platform/desktop/application.hpp"
#include "platform/desktop/audio.hpp"
#include "platform/desktop/gallery.hpp"
#include "platform/desktop/inbox.hpp"
#include "platform/desktop/save_dialog.hpp"
#include "platform/desktop/stderr_log.hpp"
#include "platform/desktop/urls.hpp"
#include "render/painter.hpp"
#include "render/png_encoder.hpp"
#include "shell/access.hpp"
#include "stage/stage.hpp"

namespace host::desktop {

std::string run_app(const stage::Pack& pack, platform::desktop::Window& window, platform::desktop::LoopOptions lo) {
    stage::Stage stage(pack);
    platform::desktop::Inbox inbox(stage);
    platform::Post post = inbox.poster();
    platform::desktop::StderrLog log;
    platform::desktop::DesktopApplication application;
    platform::desktop::MixerAudio audio(pack, log);
    platform::desktop::DesktopAdverts adverts(post, log);
    platform::desktop::SdlUrlOpener urls(log);
    platform::desktop::XdgGallery gallery(post);
    platform::desktop::FileSaveDialog dialog(post);
    render::PngWriter png;
    host::SystemRandom random;
    render::CairoPainter painter(pack);
    // The services are matched by position, so this order must follow the fields of
    // platform::Services. The constructor also starts the app, so the stage is already set up when
    // focus and words are made.
    host::AppHost host(stage, {application, audio, adverts, urls, gallery, dialog, png, random, log, painter, post});
    stage::Focus focus(stage, [&stage](const stage::Clip& c) { return shell::control_aria(stage, c); });
    lo.focus = &focus;
    // What the figure wears, and each change to it, as log lines.
    shell::FigureWords words(stage);
    // These callbacks hold references to locals, so they may run only while window.run is running.
    lo.wears_key = [&words, &log] {
        words.update();
        log.log("wears: " + (words.description().empty() ? std::string("nothing yet") : words.description()));
    };
    lo.after_frame = [&words, &log] {
        if (std::string said = words.update(); !said.empty()) log.log("worn: " + said);
    };
    // Sound loading starts only once the first frame is done.
    lo.after_first_frame = [&audio] { audio.start_loading(); };
    lo.at_rest = [&audio] { return audio.rest(); };
    for (auto& panel : editor::item_panels()) lo.loupe_panels.insert(panel);
    return window.run(stage, inbox, painter, application, adverts, lo);
}

}  // namespace host::desktop
