// The advert strip in a browser: a sandboxed iframe over the canvas at the
// view's rectangle. Location changes come from the page (see runtime.js)
// and reach the app as events of their own.
#pragma once

#include <map>
#include <string>

#include "platform/advert_view.hpp"

namespace platform::web {

class WebAdvertView;

class WebAdverts : public Adverts {
public:
    explicit WebAdverts(Post post) : post_(std::move(post)) {}
    std::unique_ptr<AdvertView> create() override;

    // From the page: view `id` went to `url`.
    void location_changed(int id, const std::string& url);
    void forget(int id) { views_.erase(id); }

private:
    Post post_;
    int next_ = 1;
    std::map<int, WebAdvertView*> views_;
};

class WebAdvertView : public AdvertViewState {
public:
    WebAdvertView(WebAdverts& owner, int id) : owner_(owner), id_(id) {}
    ~WebAdvertView() override;
    void set_rect(const stage::Rect& r) override;
    void load(const std::string& url) override;
    void attach() override;
    void detach() override;

    void went_to(const std::string& url) { report_location(url); }

private:
    WebAdverts& owner_;
    int id_;
};

}  // namespace platform::web
