#include "platform/desktop/advert.hpp"

namespace platform::desktop {

std::unique_ptr<AdvertView> DesktopAdverts::create() {
    auto v = std::make_unique<DesktopAdvertView>(*this);
    view_ = v.get();
    return v;
}

bool DesktopAdverts::covers(stage::Point p) const {
    return view_ && view_->attached() && view_->rect().contains(p);
}

DesktopAdvertView::~DesktopAdvertView() {
    if (attached_) owner_.touch();
    owner_.forget(this);
}

void DesktopAdvertView::set_rect(const stage::Rect& r) {
    rect_ = r;
    owner_.touch();
}

void DesktopAdvertView::load(const std::string& url) { location_ = url; }

void DesktopAdvertView::attach() {
    if (!attached_) owner_.touch();
    attached_ = true;
}

void DesktopAdvertView::detach() {
    if (attached_) owner_.touch();
    attached_ = false;
}

}  // namespace platform::desktop
