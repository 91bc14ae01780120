/*
 * Records what the app asks of its platform as text lines in one shared EventLog, in the order the
 * calls come. Save requests also leave a SaveTarget in PendingSaves, where the driver pops it to
 * report an outcome. The services hold references to the log, the queue and each other, so those
 * must outlive them.
 */
#include "platform/headless/headless.hpp"

#include <sstream>

namespace platform::headless {

namespace {

// Stream formatting keeps the lines short: 10.0 becomes "10", where std::to_string would give
// "10.000000".
std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

class HeadlessChannel : public Channel {
public:
    HeadlessChannel(EventLog& log, std::string asset) : log_(log), asset_(std::move(asset)) {}
    void stop() override { log_.add("stop " + asset_); }

private:
    EventLog& log_;
    std::string asset_;
};

class HeadlessSound : public Sound {
public:
    // no_channels is HeadlessAudio's own field by reference, so changing it also affects sounds
    // already created.
    HeadlessSound(EventLog& log, std::string asset, const bool& no_channels)
        : log_(log), asset_(std::move(asset)), no_channels_(no_channels) {}
    std::shared_ptr<Channel> play(double, int loops) override {
        log_.add("play " + asset_ + " " + std::to_string(loops));
        if (no_channels_) return nullptr;
        return std::make_shared<HeadlessChannel>(log_, asset_);
    }

private:
    EventLog& log_;
    std::string asset_;
    const bool& no_channels_;
};

}  // namespace

std::unique_ptr<Sound> HeadlessAudio::create(const std::string& asset) {
    return std::make_unique<HeadlessSound>(log_, asset, no_channels);
}

std::shared_ptr<Channel> HeadlessAudio::idle_channel() { return std::make_shared<HeadlessChannel>(log_, "none"); }

std::unique_ptr<AdvertView> HeadlessAdverts::create() {
    auto v = std::make_unique<HeadlessAdvertView>(log_, *this);
    // Only the newest view is remembered; its destructor clears this pointer through forget, which
    // ignores older views.
    view_ = v.get();
    return v;
}

void HeadlessAdvertView::set_rect(const stage::Rect& r) {
    rect_ = r;
    // This line is written at every set_rect; create itself logs nothing.
    log_.add("advert create " + number(r.x) + " " + number(r.y) + " " + number(r.w) + " " + number(r.h));
}

void HeadlessAdvertView::load(const std::string& url) {
    location_ = url;
    log_.add("advert load " + url);
}

void HeadlessAdvertView::attach() {
    attached_ = true;
    log_.add("advert attach");
}

void HeadlessAdvertView::detach() {
    attached_ = false;
    log_.add("advert detach");
}

std::shared_ptr<SaveTarget> HeadlessGallery::add(const base::Bitmap& picture) {
    log_.add("gallery-add " + std::to_string(picture.width()) + " " + std::to_string(picture.height()));
    // The request is already logged, but no target is queued for the driver to pop.
    if (fail_requests) return nullptr;
    auto t = std::make_shared<SaveTarget>();
    pending_.push(t);
    return t;
}

std::shared_ptr<SaveTarget> HeadlessSaveDialog::save(std::vector<std::uint8_t> bytes,
                                                     const std::string& suggested_name) {
    log_.add("file-dialog " + suggested_name);
    bytes_ = std::move(bytes);
    // Stays true from the first save on, so an empty byte list can be told from no save at all.
    offered_ = true;
    auto t = std::make_shared<SaveTarget>();
    pending_.push(t);
    return t;
}

double HeadlessRandom::fraction() {
    // Queued values are returned as given and leave the generator where it was.
    if (!next_.empty()) {
        double f = next_.front();
        next_.pop_front();
        return f;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen_);
}

}  // namespace platform::headless
