// The advert strip on the desktop: the advert page as an HTML view over the
// stage at the view's rectangle. The page and its pictures are fetched and
// laid out by a worker; the result comes back as an event of its own. A
// redirect from the page's server and a tapped link are location changes.
// Blank white until a page arrives, and for good when none does.
#pragma once

#include <cairo.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/advert_view.hpp"
#include "platform/desktop/htmlview/loader.hpp"
#include "platform/desktop/worker.hpp"
#include "platform/services.hpp"

namespace platform::desktop {

class DesktopAdvertView;

struct AdvertSettings {
    htmlview::PackFonts fonts;  // the pack's families, usable by name in a page
    htmlview::Limits limits;
};

class DesktopAdverts : public Adverts {
public:
    DesktopAdverts(Post post, DebugLog& log, AdvertSettings settings = {});
    // Stops what is being fetched and waits for the worker.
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

private:
    friend class DesktopAdvertView;
    // One load; the view that asked is told unless it has gone or moved on.
    struct Ticket {
        std::atomic<bool> cancelled{false};
        DesktopAdvertView* view = nullptr;  // read on the event thread only
    };
    std::shared_ptr<Ticket> start(DesktopAdvertView* view, htmlview::LoadRequest req);

    Post post_;
    DebugLog& log_;
    AdvertSettings settings_;
    DesktopAdvertView* view_ = nullptr;
    unsigned revision_ = 0;
    std::vector<std::weak_ptr<Ticket>> tickets_;
    Worker worker_;  // last: stopped first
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
    // What the strip shows at that scale.
    htmlview::Surface picture(double scale);
    bool showing_page() const { return page_ != nullptr; }
    int pictures() const { return page_ ? page_->pictures() : 0; }

private:
    friend class DesktopAdverts;
    void accept(htmlview::Loaded loaded);
    void go_to(const std::string& url);
    void drop_page();

    DesktopAdverts& owner_;
    std::shared_ptr<DesktopAdverts::Ticket> ticket_;
    std::unique_ptr<htmlview::Page> page_;
    htmlview::Surface raster_;
    double raster_scale_ = 0;
};

}  // namespace platform::desktop
