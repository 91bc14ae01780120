// What every platform's advert view keeps: its rectangle, its location,
// whether it is attached, and who listens for location changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace platform {

class AdvertViewState : public AdvertView {
public:
    std::string location() const override { return location_; }
    void on_location_change(std::function<void(const std::string&)> fn) override {
        listeners_.push_back(std::move(fn));
    }
    bool attached() const { return attached_; }
    const stage::Rect& rect() const { return rect_; }

protected:
    // The page is now at `url`: every listener hears it. Listeners may drop
    // this view, so copies run.
    void report_location(const std::string& url) {
        location_ = url;
        auto listeners = listeners_;
        for (auto& f : listeners) f(url);
    }

    stage::Rect rect_;
    std::string location_;
    bool attached_ = false;

private:
    std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace platform
