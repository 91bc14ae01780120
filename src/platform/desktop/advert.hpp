// The advert strip on the desktop: a neutral banner over the stage at the
// view's rectangle. It takes the taps inside its rectangle while attached
// and keeps the address it was asked to load as its location.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace platform::desktop {

class DesktopAdvertView;

class DesktopAdverts : public Adverts {
public:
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
    DesktopAdvertView* view_ = nullptr;
    unsigned revision_ = 0;
};

class DesktopAdvertView : public AdvertView {
public:
    explicit DesktopAdvertView(DesktopAdverts& owner) : owner_(owner) {}
    ~DesktopAdvertView() override;
    void set_rect(const stage::Rect& r) override;
    void load(const std::string& url) override;
    std::string location() const override { return location_; }
    void on_location_change(std::function<void(const std::string&)> fn) override {
        listeners_.push_back(std::move(fn));
    }
    void attach() override;
    void detach() override;

    bool attached() const { return attached_; }
    const stage::Rect& rect() const { return rect_; }
    // A tap inside the strip: the banner has no link to follow yet.
    void tap(stage::Point) { ++taps_; }
    int taps() const { return taps_; }

private:
    DesktopAdverts& owner_;
    stage::Rect rect_;
    std::string location_;
    bool attached_ = false;
    int taps_ = 0;
    std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace platform::desktop
