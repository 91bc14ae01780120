/*
 * Keeps the strip's picture in step with a web page that runs in a separate process. load() starts
 * that process; its events are posted to the event thread, where accept() sorts them into a new
 * picture, a restart, a failure or a change of location. draw() asks picture() for a surface at
 * the window's scale, which may be stretched from the last one while a sharper one is drawn. A
 * ticket shared with the posted events keeps late ones from reaching a view that has let go of its
 * process.
 */
#include "platform/desktop/advert.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>


namespace platform::desktop {

namespace {

// Opaque white, as RGB24 has no alpha. Copies of a Surface share the pixels, and the last one
// frees them.
Surface blank(int w, int h) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    return s;
}

}  // namespace

// A program at /opt/app/avatar gives /opt/app/avatar-advert-view; when the link cannot be read,
// the bare name is left.
std::string advert_view_program() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("avatar-advert-view") : (self.parent_path() / "avatar-advert-view").string();
}

// Which view a message from a view process is for; cleared when the view
// lets go of the process. Read on the event thread only.
struct DesktopAdvertView::Ticket {
    DesktopAdvertView* view = nullptr;
};

DesktopAdverts::DesktopAdverts(Post post, DebugLog& log, AdvertSettings settings)
    : post_(std::move(post)), log_(log), settings_(std::move(settings)) {
    if (settings_.program.empty()) settings_.program = advert_view_program();
}

DesktopAdverts::~DesktopAdverts() = default;

std::unique_ptr<AdvertView> DesktopAdverts::create() {
    auto v = std::make_unique<DesktopAdvertView>(*this);
    // A plain pointer: the caller owns the view, whose destructor calls forget() on this object.
    // So the view must be destroyed first.
    view_ = v.get();
    return v;
}

bool DesktopAdverts::covers(stage::Point p) const { return view_ && view_->attached() && view_->rect().contains(p); }

DesktopAdvertView::~DesktopAdvertView() {
    drop_page();
    owner_.forget(this);
}

void DesktopAdvertView::set_rect(const stage::Rect& r) {
    rect_ = r;
    stretched_.reset();
    owner_.touch();
}

void DesktopAdvertView::drop_page() {
    // Events already posted still hold the ticket, so its pointer is cleared before this side lets
    // go; they then find null and do nothing.
    if (ticket_) ticket_->view = nullptr;
    ticket_.reset();
    process_.reset();  // killed now; nothing waits on its work
    tapped_.reset();
    raster_.reset(), stretched_.reset();
    raster_scale_ = asked_scale_ = 0;
    scales_asked_.clear();
    owner_.touch();
}

void DesktopAdvertView::fail(const std::string& why) {
    // Not retried: the strip stays blank for the run.
    owner_.log_.log("advert: " + location_ + ": " + why);
    drop_page();
}

void DesktopAdvertView::load(const std::string& url) {
    // Comes before the address check, so a refused address also takes the old page down.
    drop_page();
    location_ = url;
    if (!advert_channel::web_address(url)) {
        owner_.log_.log("advert: " + url + ": only http and https pages are shown");
        return;
    }
    asked_scale_ = std::clamp(owner_.scale_, 0.1, advert_channel::kMaxScale);
    scales_asked_.push_back(asked_scale_);
    restarts_ = 0;
    start_view();
}

void DesktopAdvertView::start_view() {
    advert_channel::Request req;
    req.url = location_;
    req.width = std::clamp(int(std::lround(rect_.w)), 1, advert_channel::kMaxSide);
    req.height = std::clamp(int(std::lround(rect_.h)), 1, advert_channel::kMaxSide);
    req.scale = asked_scale_;
    ticket_ = std::make_shared<Ticket>();
    ticket_->view = this;
    // Captures the ticket and a copy of post, not the view, which may be gone when the process
    // reports. The ticket's pointer is read inside the posted call.
    auto deliver = [ticket = ticket_, post = owner_.post_](AdvertProcess::Event ev) {
        post([ticket, ev = std::move(ev)]() mutable {
            if (ticket->view) ticket->view->accept(std::move(ev));
        });
    };
    auto started = AdvertProcess::start(owner_.settings_.program, req, owner_.settings_.deadline_ms,
                                        std::move(deliver));
    if (!started) return fail(started.error());
    process_ = std::move(started.value());
}

// The process is gone. Once the page has shown, that is no fault of the
// page's load (which is never tried again): the view starts again.
void DesktopAdvertView::ended(const std::string& why) {
    // With restarts at 3, the fourth ending lands in fail(), which drops the picture too.
    if (!raster_ || restarts_ >= owner_.settings_.restarts) return fail(why);
    ++restarts_;
    owner_.log_.log("advert: " + location_ + ": " + why + "; started again");
    // Not drop_page(), which would also clear the picture still showing and the asked_scale_ that
    // start_view() sends. The tap is cleared, so it cannot vouch for a move by the new process.
    ticket_->view = nullptr;
    ticket_.reset();
    process_.reset();
    tapped_.reset();
    start_view();
}

void DesktopAdvertView::accept(AdvertProcess::Event ev) {
    using advert_channel::Message;
    if (ev.picture) {
        if (auto m = process_->take_picture()) show(*m);
        return;
    }
    if (!ev.message) return ev.ended ? ended(ev.failure) : fail(ev.failure);
    Message& m = *ev.message;
    if (m.kind == Message::Failed) return fail(m.text);
    // A location change: the strip closes whatever it leads to.
    std::string to = m.text;
    auto grace = std::chrono::milliseconds(owner_.settings_.tap_grace_ms);
    // Judged before drop_page(), which clears tapped_. With a grace of 1500 ms, a change handled
    // 1400 ms after the tap is followed and one at 1600 ms is not.
    bool tapped = tapped_ && std::chrono::steady_clock::now() - *tapped_ <= grace;
    drop_page();
    if (!tapped) {
        owner_.log_.log("advert: " + location_ + " went to " + to + " with no tap on the strip; not followed");
        to = kUntappedLocation;
    }
    go_to(to);  // may drop this view
}

void DesktopAdvertView::show(advert_channel::Message& m) {
    // Measured at the picture's own scale, so one drawn for an earlier scale still passes here:
    // 320 units at 1.5 must be 480 pixels.
    int w = advert_channel::pixels_across(int(std::lround(rect_.w)), m.scale);
    int h = advert_channel::pixels_across(int(std::lround(rect_.h)), m.scale);
    if (m.width != w || m.height != h) return fail("the view process sent a picture of the wrong size");
    if (m.scale != asked_scale_) {
        // One drawn before the view took up the newest scale is stale, not wrong.
        if (std::find(scales_asked_.begin(), scales_asked_.end(), m.scale) == scales_asked_.end())
            fail("the view process sent a picture at a scale it was not asked for");
        return;
    }
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return fail("no memory for the strip");
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    // Row by row, since the pixels come packed while cairo's stride may be wider than w * 4 bytes.
    for (int y = 0; y < h; ++y)
        std::copy_n(m.pixels.data() + std::size_t(y) * w, w,
                    reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride));
    cairo_surface_mark_dirty(s.get());
    raster_ = std::move(s), raster_scale_ = m.scale;
    ++taken_;
    // The cached stretch came from the older picture, or was blank before the first. Dropping it
    // also lets picture() get as far as asking for a newer scale.
    stretched_.reset();
    owner_.touch();
}

void DesktopAdvertView::go_to(const std::string& url) {
    report_location(url);  // may drop this view: touch nothing after
}

void DesktopAdvertView::tap(stage::Point p) {
    // Taps before the first picture are dropped and start no grace time. The page gets the point
    // from the strip's corner: x 110 on a strip at x 100 arrives as 10.
    if (!raster_ || !process_ || !rect_.contains(p)) return;
    tapped_ = std::chrono::steady_clock::now();
    process_->tap(p.x - rect_.x, p.y - rect_.y);
}

void DesktopAdvertView::attach() {
    if (!attached_) owner_.touch();
    attached_ = true;
}

void DesktopAdvertView::detach() {
    if (attached_) owner_.touch();
    attached_ = false;
}

Surface DesktopAdvertView::picture(double scale) {
    if (raster_ && raster_scale_ == scale) return raster_;
    if (stretched_ && stretched_scale_ == scale) return stretched_;
    int w = std::max(1, int(std::ceil(rect_.w * scale))), h = std::max(1, int(std::ceil(rect_.h * scale)));
    Surface s = blank(w, h);
    if (raster_) {
        // Asked once for a new scale, since asked_scale_ then matches. Before the first picture
        // nothing is asked, as the process is still drawing the scale it was started with.
        if (process_ && asked_scale_ != scale) {
            process_->paint(scale, owner_.settings_.deadline_ms);
            asked_scale_ = scale;
            if (scales_asked_.size() < 64) scales_asked_.push_back(scale);
        }
        cairo_t* cr = cairo_create(s.get());
        // The factors come from pixel sizes, not scales, so the old picture fills the new one
        // despite rounding: 400 pixels into 640 gives 1.6.
        cairo_scale(cr, w / double(cairo_image_surface_get_width(raster_.get())),
                    h / double(cairo_image_surface_get_height(raster_.get())));
        cairo_set_source_surface(cr, raster_.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s.get());
    }
    stretched_ = s, stretched_scale_ = scale;
    return s;
}

void DesktopAdvertView::draw(cairo_t* cr, double x, double y, double scale) {
    // Kept for the next load(), so that its first picture can be used unstretched.
    owner_.set_scale(scale);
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
