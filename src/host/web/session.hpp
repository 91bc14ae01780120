// One run of the app in a browser page: the loaded pack, its stage, the web
// services and the started app, fed by the page's events and frames.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/app_host.hpp"
#include "platform/web/advert.hpp"
#include "platform/web/application.hpp"
#include "platform/web/audio.hpp"
#include "platform/web/canvas_painter.hpp"
#include "platform/web/misc.hpp"
#include "platform/web/saving.hpp"
#include "shell/access.hpp"
#include "shell/app.hpp"
#include "stage/arrangement.hpp"
#include "stage/focus.hpp"
#include "stage/pointers.hpp"
#include "stage/stage.hpp"

namespace host::web {

namespace pw = platform::web;

class WebSession {
public:
    // Null with `error` set when the pack is missing or broken.
    static std::unique_ptr<WebSession> open(const std::filesystem::path& pack_dir, std::string& error);
    ~WebSession();

    // One displayed frame; draws when something drawn changed. False once
    // the app has asked to exit. The tick is left out when it would change nothing.
    bool frame();
    // Whether the next frame has anything to do; the page asks for frames
    // only while it has, and the session wakes it (avatar_wake) when an
    // event, a press or a new size comes.
    bool busy() const;
    // Draws now, whatever changed (for measuring).
    void redraw();
    // The canvas's backing store in device pixels, device pixels per CSS
    // pixel, and what of it a finger cannot reach (notches, rounded
    // corners; device pixels). Picks the arrangement for the shape.
    void resize(double canvas_w, double canvas_h, double device_ratio, const stage::Insets& insets = {});
    // Drives one arrangement whatever the canvas's shape (tests); an empty
    // name goes back to the canvas's shape. False for a name the pack lacks.
    bool arrange(const std::string& name);

    // A pointer (mouse, or a finger or pen: `touch`) goes down, moves, goes
    // up, or is cancelled, at a point in canvas pixels.
    void pointer_down(int id, bool touch, double x, double y);
    void pointer_move(int id, double x, double y);
    void pointer_up(int id, double x, double y);
    void pointer_cancel(int id);
    const stage::Pointers& pointers() const { return *pointers_; }

    void key(const std::string& key);
    // The focus layer's keys: "next", "previous", "left", "right", "up",
    // "down" move it, "activate" taps the focused control. False for any
    // other name.
    bool focus_key(const std::string& name);
    // A screen reader's pick in the page's mirror of the controls: entry
    // `index` of the list sent as `generation` gets focus (and, with `tap`,
    // a tap). Picks from an older list are dropped.
    void mirror_pick(int generation, int index, bool tap);
    void set_active(bool active);
    pw::WebSaveDialog& save_dialog() { return dialog_; }
    pw::WebAdverts& adverts() { return adverts_; }
    stage::Stage& stage() { return *stage_; }

private:
    WebSession() = default;
    void post(std::function<void()> ev);
    stage::Point to_stage(double x, double y) const { return fit_.to_stage({x, y}); }
    void draw();
    // The fit for the canvas, the arrangement and the root's screen, told to
    // the page when it changes.
    void place();
    // Tells the page the controls when they changed, and what to read out.
    void report_controls();
    stage::Rect ring();  // the focused control's box in canvas pixels, for its ring; empty when none

    std::unique_ptr<stage::Pack> pack_;
    std::unique_ptr<stage::Stage> stage_;
    pw::WebApplication application_;
    std::unique_ptr<pw::WebAudio> audio_;
    pw::WebAdverts adverts_{[this](std::function<void()> ev) { post(std::move(ev)); }};
    pw::WebUrlOpener urls_;
    pw::WebGallery gallery_;
    pw::WebSaveDialog dialog_{[this](std::function<void()> ev) { post(std::move(ev)); }};
    pw::CanvasPngEncoder png_;
    SystemRandom random_;
    pw::ConsoleLog log_;
    std::unique_ptr<pw::CanvasPainter> painter_;
    std::unique_ptr<AppHost> host_;

    stage::Letterbox fit_;
    stage::ScreenFit screen_;
    std::unique_ptr<stage::Arranger> arranger_;
    std::string forced_;  // the arrangement a test drives, if any
    double canvas_w_ = 1, canvas_h_ = 1, ratio_ = 1;
    stage::Insets insets_;
    int placed_frame_ = 0;
    std::uint64_t drawn_revision_ = 0;
    bool size_changed_ = true;
    bool in_frame_ = false;
    std::string reported_;  // the last drawing error written out
    std::unique_ptr<stage::Pointers> pointers_;
    std::uint64_t drawn_loupe_ = 0;
    std::unique_ptr<stage::Focus> focus_;
    std::unique_ptr<shell::FigureWords> words_;
    std::string shown_panel_;    // "Category, Tab" of the item panel showing, as last said
    int panel_screen_ = 0;       // the screen it was on
    std::string sent_controls_;  // the controls as last told to the page
    std::vector<const stage::Clip*> sent_clips_;
    int generation_ = 0;
    stage::Rect drawn_ring_;
};

}  // namespace host::web
