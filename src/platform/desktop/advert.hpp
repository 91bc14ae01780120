// The advert strip on the desktop: the advert page over the stage at the
// view's rectangle. The page is loaded and drawn by a web engine in a
// process of its own (avatar-advert-view, beside this program), which is
// sent the taps on the strip and hands back the strip's pixels at the
// window's scale whenever they change, and any location change; nothing of
// the page runs here. Blank white until a picture arrives, and for good when
// none does: a view process that fails, crashes, sends garbage or runs past
// its deadline is killed, logged once and not tried again. One that ends by
// itself once the page has shown is started again, a few times at most,
// the last picture showing meanwhile: the strip does not go blank for the
// rest of the run for a fault of the machine's. A location
// change that does not follow a tap on the strip closes the strip and
// leads nowhere, as browsers hold pop-ups to the user's gesture.
#pragma once

#include <cairo.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/advert_view.hpp"
#include "platform/desktop/advert_channel.hpp"
#include "platform/desktop/advert_process.hpp"
#include "platform/services.hpp"

namespace platform::desktop {

class DesktopAdvertView;

using Surface = std::shared_ptr<cairo_surface_t>;

struct AdvertSettings {
    // The view program; empty: avatar-advert-view beside this program.
    std::string program;
    // From the start of the view to its first picture, and from a new
    // scale to the picture at it.
    long deadline_ms = 10000;
    // How long after a tap on the strip a location change may follow it.
    long tap_grace_ms = 1500;
    // How often a view process that ended after the page showed is started again.
    int restarts = 3;
};

// Where an untapped location change leads (the app opens nothing there).
inline const char* const kUntappedLocation = "about:blank";

// The view program beside the running one.
std::string advert_view_program();

class DesktopAdverts : public Adverts {
public:
    DesktopAdverts(Post post, DebugLog& log, AdvertSettings settings = {});
    // Kills a view process still at work; waits for nothing else.
    ~DesktopAdverts() override;
    std::unique_ptr<AdvertView> create() override;
    // The view the app holds, if any.
    DesktopAdvertView* view() const { return view_; }
    void forget(DesktopAdvertView* v) {
        if (view_ == v) view_ = nullptr;
    }
    // Whether the strip lies over that stage point now.
    bool covers(stage::Point p) const;
    // Changes whenever what the strip shows changes.
    unsigned revision() const { return revision_; }
    void touch() { ++revision_; }
    // The window's pixels to a stage unit, for the next page drawn.
    void set_scale(double s) { scale_ = s; }

private:
    friend class DesktopAdvertView;
    Post post_;
    DebugLog& log_;
    AdvertSettings settings_;
    DesktopAdvertView* view_ = nullptr;
    unsigned revision_ = 0;
    double scale_ = 1;
};

class DesktopAdvertView : public AdvertViewState {
public:
    explicit DesktopAdvertView(DesktopAdverts& owner) : owner_(owner) {}
    ~DesktopAdvertView() override;
    void set_rect(const stage::Rect& r) override;
    void load(const std::string& url) override;
    void attach() override;
    void detach() override;

    // A tap inside the strip, passed to the page.
    void tap(stage::Point p);
    // Draws the strip with its top left at window pixel (x, y), `scale`
    // window pixels to a stage unit.
    void draw(cairo_t* cr, double x, double y, double scale);
    // What the strip shows at that scale: the page's own picture when it
    // has been drawn at that scale, else the nearest one stretched, while
    // the view draws it afresh.
    Surface picture(double scale);
    bool showing_page() const { return bool(raster_); }
    // Pictures taken from the view so far.
    int pictures_taken() const { return taken_; }
    // The view process is still at work on the page (not yet shown, failed or moved).
    bool loading() const { return process_ && !raster_; }
    // Whether the last picture came at that scale.
    bool drawn_at(double scale) const { return raster_ && raster_scale_ == scale; }
    // The view process, while there is one (for tests).
    pid_t process_id() const { return process_ ? process_->pid() : -1; }

private:
    friend class DesktopAdverts;
    struct Ticket;
    void accept(AdvertProcess::Event ev);
    void show(advert_channel::Message& m);
    void go_to(const std::string& url);
    void drop_page();
    void fail(const std::string& why);
    void start_view();
    void ended(const std::string& why);

    DesktopAdverts& owner_;
    std::shared_ptr<Ticket> ticket_;
    std::unique_ptr<AdvertProcess> process_;
    std::optional<std::chrono::steady_clock::time_point> tapped_;
    int taken_ = 0;
    int restarts_ = 0;  // of the view process, for this page
    Surface raster_;
    double raster_scale_ = 0, asked_scale_ = 0;
    std::vector<double> scales_asked_;
    Surface stretched_;
    double stretched_scale_ = 0;
};

}  // namespace platform::desktop
