// The advert strip on the desktop: the advert page over the stage at the
// view's rectangle. The page is fetched, laid out and drawn by a process of
// its own (avatar-advert-view, beside this program), which hands back the
// strip's pixels at the window's scale, the boxes its links cover, and any
// location change; nothing of the page runs here. A redirect from the
// page's server and a tapped link are location changes. Blank white until a
// picture arrives, and for good when none does: a view process that fails,
// crashes, sends garbage or runs past its deadline is killed, logged once
// and not tried again.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/advert_view.hpp"
#include "platform/desktop/advert_channel.hpp"
#include "platform/desktop/advert_process.hpp"
#include "platform/desktop/htmlview/limits.hpp"
#include "platform/services.hpp"

namespace platform::desktop {

class DesktopAdvertView;

using Surface = std::shared_ptr<cairo_surface_t>;

struct AdvertSettings {
    std::map<std::string, std::filesystem::path> fonts;  // the pack's families, usable by name in a page
    htmlview::Limits limits;
    // The view program; empty: avatar-advert-view beside this program.
    std::string program;
};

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

    // A tap inside the strip follows the link there, if any.
    void tap(stage::Point p);
    // Draws the strip with its top left at window pixel (x, y), `scale`
    // window pixels to a stage unit.
    void draw(cairo_t* cr, double x, double y, double scale);
    // What the strip shows at that scale: the page's own picture when it
    // has been drawn at that scale, else the nearest one stretched, while
    // the view draws it afresh.
    Surface picture(double scale);
    bool showing_page() const { return bool(raster_); }
    int pictures() const { return pictures_; }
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
    void go_to(const std::string& url);
    void drop_page();
    void fail(const std::string& why);

    DesktopAdverts& owner_;
    std::shared_ptr<Ticket> ticket_;
    std::unique_ptr<AdvertProcess> process_;
    std::vector<advert_channel::LinkBox> links_;
    int page_w_ = 0, page_h_ = 0, pictures_ = 0;
    Surface raster_;
    double raster_scale_ = 0, asked_scale_ = 0;
    Surface stretched_;
    double stretched_scale_ = 0;
};

}  // namespace platform::desktop
