#include "platform/desktop/advert.hpp"

#include <algorithm>
#include <cmath>

#include "platform/desktop/htmlview/url.hpp"

namespace platform::desktop {

DesktopAdverts::DesktopAdverts(Post post, DebugLog& log, AdvertSettings settings)
    : post_(std::move(post)), log_(log), settings_(std::move(settings)) {}

DesktopAdverts::~DesktopAdverts() {
    for (auto& w : tickets_)
        if (auto t = w.lock()) t->cancelled = true;
}

std::unique_ptr<AdvertView> DesktopAdverts::create() {
    auto v = std::make_unique<DesktopAdvertView>(*this);
    view_ = v.get();
    return v;
}

bool DesktopAdverts::covers(stage::Point p) const {
    return view_ && view_->attached() && view_->rect().contains(p);
}

std::shared_ptr<DesktopAdverts::Ticket> DesktopAdverts::start(DesktopAdvertView* view, htmlview::LoadRequest req) {
    auto ticket = std::make_shared<Ticket>();
    ticket->view = view;
    tickets_.erase(std::remove_if(tickets_.begin(), tickets_.end(), [](auto& w) { return w.expired(); }),
                   tickets_.end());
    tickets_.push_back(ticket);
    req.fonts = settings_.fonts;
    req.limits = settings_.limits;
    bool queued = worker_.run([ticket, req = std::move(req), post = post_] {
        if (ticket->cancelled) return;
        auto loaded = std::make_shared<htmlview::Loaded>(htmlview::load_page(req, ticket->cancelled));
        post([ticket, loaded] {
            if (ticket->view) ticket->view->accept(std::move(*loaded));
        });
    });
    if (!queued) log_.log("advert: cannot start a worker to fetch the page");
    return ticket;
}

DesktopAdvertView::~DesktopAdvertView() {
    if (ticket_) {
        ticket_->cancelled = true;
        ticket_->view = nullptr;
    }
    if (attached_) owner_.touch();
    owner_.forget(this);
}

void DesktopAdvertView::set_rect(const stage::Rect& r) {
    rect_ = r;
    raster_.reset();
    owner_.touch();
}

void DesktopAdvertView::drop_page() {
    if (ticket_) {
        ticket_->cancelled = true;
        ticket_->view = nullptr;
        ticket_.reset();
    }
    page_.reset();
    raster_.reset();
    owner_.touch();
}

void DesktopAdvertView::load(const std::string& url) {
    drop_page();
    location_ = url;
    if (!htmlview::fetchable(url)) {
        owner_.log_.log("advert: " + url + ": only http and https pages are shown");
        return;
    }
    htmlview::LoadRequest req;
    req.url = url;
    req.width = std::max(1, int(std::lround(rect_.w)));
    req.height = std::max(1, int(std::lround(rect_.h)));
    ticket_ = owner_.start(this, std::move(req));
}

void DesktopAdvertView::accept(htmlview::Loaded loaded) {
    ticket_.reset();
    if (!loaded.redirect.empty()) {
        go_to(loaded.redirect);  // may drop this view
        return;
    }
    if (!loaded.page) {
        // Not retried: the strip stays blank for the run.
        owner_.log_.log("advert: " + loaded.error);
        return;
    }
    page_ = std::move(loaded.page);
    raster_.reset();
    owner_.touch();
}

void DesktopAdvertView::go_to(const std::string& url) {
    report_location(url);  // may drop this view: touch nothing after
}

void DesktopAdvertView::tap(stage::Point p) {
    if (!page_ || rect_.w <= 0 || rect_.h <= 0) return;
    // The page is laid out in stage units at the rectangle's size.
    int x = int(std::floor((p.x - rect_.x) * page_->width() / rect_.w));
    int y = int(std::floor((p.y - rect_.y) * page_->height() / rect_.h));
    if (auto link = page_->link_at(x, y)) go_to(*link);
}

void DesktopAdvertView::attach() {
    if (!attached_) owner_.touch();
    attached_ = true;
}

void DesktopAdvertView::detach() {
    if (attached_) owner_.touch();
    attached_ = false;
}

htmlview::Surface DesktopAdvertView::picture(double scale) {
    if (raster_ && raster_scale_ == scale) return raster_;
    int w = std::max(1, int(std::ceil(rect_.w * scale))), h = std::max(1, int(std::ceil(rect_.h * scale)));
    htmlview::Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (page_) {
        cairo_scale(cr, w / double(page_->width()), h / double(page_->height()));
        page_->draw(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    raster_ = s, raster_scale_ = scale;
    return s;
}

void DesktopAdvertView::draw(cairo_t* cr, double x, double y, double scale) {
    auto s = picture(scale);
    // Whole pixels keep the page's text sharp.
    double px = std::round(x), py = std::round(y);
    cairo_save(cr);
    cairo_rectangle(cr, px, py, cairo_image_surface_get_width(s.get()), cairo_image_surface_get_height(s.get()));
    cairo_set_source_surface(cr, s.get(), px, py);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace platform::desktop
