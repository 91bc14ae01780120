/*
 * Drives the page's advert frames by view id: a view's calls go straight out to the page, while a
 * location change comes back with an id and is posted before it reaches the view. The id map holds
 * plain pointers, so a view takes itself out when destroyed, and the owner must outlive its views.
 */
#include "platform/web/advert.hpp"

#include "platform/web/bridge.hpp"

namespace platform::web {

std::unique_ptr<AdvertView> WebAdverts::create() {
    int id = next_++;
    auto v = std::make_unique<WebAdvertView>(*this, id);
    views_[id] = v.get();
    return v;
}

void WebAdverts::location_changed(int id, const std::string& url) {
    // Looked up again at delivery: the app may drop the view meanwhile.
    post_([this, id, url] {
        auto it = views_.find(id);
        if (it != views_.end()) it->second->went_to(url);
    });
}

WebAdvertView::~WebAdvertView() {
    avatar_advert_drop(id_);
    owner_.forget(id_);
}

void WebAdvertView::set_rect(const stage::Rect& r) {
    rect_ = r;
    avatar_advert_rect(id_, r.x, r.y, r.w, r.h);
}

void WebAdvertView::load(const std::string& url) {
    location_ = url;
    avatar_advert_load(id_, url.c_str());
}

void WebAdvertView::attach() {
    attached_ = true;
    avatar_advert_show(id_, 1);
}

void WebAdvertView::detach() {
    attached_ = false;
    avatar_advert_show(id_, 0);
}

}  // namespace platform::web
