// The platform for tests and scripts: every request becomes an event line,
// and what only the outside world decides (save outcomes, advert locations,
// random numbers) is handed in by the driver. Drawing and PNG are real.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "platform/advert_view.hpp"
#include "platform/services.hpp"

namespace platform::headless {

class EventLog {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    std::vector<std::string> take() { return std::exchange(lines_, {}); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Key codes of the headless keyboard: the back key, then any other.
inline constexpr int kOtherKey = 1;

class HeadlessApplication : public Application {
public:
    explicit HeadlessApplication(EventLog& log) : log_(log) {}
    void keep_awake() override { log_.add("keep-awake"); }
    int back_key() const override { return kBackKeyCode; }
    void exit() override {
        exit_requested_ = true;
        log_.add("exit");
    }
    bool exit_requested() const { return exit_requested_; }

private:
    EventLog& log_;
    bool exit_requested_ = false;
};

class HeadlessAudio : public Audio {
public:
    explicit HeadlessAudio(EventLog& log) : log_(log) {}
    std::unique_ptr<Sound> create(const std::string& asset) override;
    std::shared_ptr<Channel> idle_channel() override;
    // When set, plays give no channel (a platform out of voices).
    bool no_channels = false;

private:
    EventLog& log_;
};

class HeadlessAdvertView;

class HeadlessAdverts : public Adverts {
public:
    HeadlessAdverts(EventLog& log, Post post) : log_(log), post_(std::move(post)) {}
    std::unique_ptr<AdvertView> create() override;
    // The view the app holds, if any, and whether it is on the stage.
    HeadlessAdvertView* view() const { return view_; }
    void forget(HeadlessAdvertView* v) {
        if (view_ == v) view_ = nullptr;
    }

private:
    EventLog& log_;
    Post post_;
    HeadlessAdvertView* view_ = nullptr;
};

class HeadlessAdvertView : public AdvertViewState {
public:
    HeadlessAdvertView(EventLog& log, HeadlessAdverts& owner) : log_(log), owner_(owner) {}
    ~HeadlessAdvertView() override { owner_.forget(this); }
    void set_rect(const stage::Rect& r) override;
    void load(const std::string& url) override;
    void attach() override;
    void detach() override;

    // The page goes to a new address: a location-change report.
    void go_to(const std::string& url) { report_location(url); }

private:
    EventLog& log_;
    HeadlessAdverts& owner_;
};

class HeadlessUrls : public UrlOpener {
public:
    explicit HeadlessUrls(EventLog& log) : log_(log) {}
    void open(const std::string& url, const std::string& window) override {
        log_.add(window.empty() ? "open " + url : "open " + url + " " + window);
    }

private:
    EventLog& log_;
};

// Save targets waiting for the driver to say how they ended.
class PendingSaves {
public:
    void push(std::shared_ptr<SaveTarget> t) { waiting_.push_back(std::move(t)); }
    std::shared_ptr<SaveTarget> pop() {
        if (waiting_.empty()) return nullptr;
        auto t = waiting_.front();
        waiting_.pop_front();
        return t;
    }
    bool empty() const { return waiting_.empty(); }

private:
    std::deque<std::shared_ptr<SaveTarget>> waiting_;
};

class HeadlessGallery : public Gallery {
public:
    HeadlessGallery(EventLog& log, PendingSaves& pending) : log_(log), pending_(pending) {}
    bool takes_bitmaps() override { return on; }
    std::shared_ptr<SaveTarget> add(const base::Bitmap& picture) override;
    bool on = true;
    // When set, the request itself fails at once and gives no target.
    bool fail_requests = false;

private:
    EventLog& log_;
    PendingSaves& pending_;
};

class HeadlessSaveDialog : public SaveDialog {
public:
    HeadlessSaveDialog(EventLog& log, PendingSaves& pending) : log_(log), pending_(pending) {}
    std::shared_ptr<SaveTarget> save(std::vector<std::uint8_t> bytes, const std::string& suggested_name) override;
    const std::vector<std::uint8_t>& latest_bytes() const { return bytes_; }
    bool has_bytes() const { return offered_; }

private:
    EventLog& log_;
    PendingSaves& pending_;
    std::vector<std::uint8_t> bytes_;
    bool offered_ = false;
};

// Fractions handed in by the driver; after those, a fixed-seed sequence so
// runs repeat.
class HeadlessRandom : public Random {
public:
    double fraction() override;
    void queue(double f) { next_.push_back(f); }

private:
    std::deque<double> next_;
    std::mt19937_64 gen_{20261222};
};

class HeadlessLog : public DebugLog {
public:
    explicit HeadlessLog(EventLog& log) : log_(log) {}
    void log(const std::string& line) override { log_.add("log " + line); }

private:
    EventLog& log_;
};

}  // namespace platform::headless
