// The platform services the app stands on. The app sees only these
// interfaces; the desktop, headless and web folders implement them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.hpp"
#include "base/png_encoder.hpp"
#include "base/result.hpp"
#include "stage/geometry.hpp"
#include "stage/painter.hpp"

namespace stage {
class Clip;
}

namespace platform {

// Hands an event to the event thread; it runs later as an event of its own.
using Post = std::function<void(std::function<void()>)>;

struct KeyPress {
    int code = 0;
    std::string name;  // kBackKeyName, "a", "space"...
};

// The back key as a key press names it, and its code where the platform
// has no key code of its own for it (the browser, the headless driver).
inline const char* const kBackKeyName = "back";
inline constexpr int kBackKeyCode = 0x40000001;

// Lifecycle notices and key presses, the back key, exit, keep-awake.
class Application {
public:
    virtual ~Application() = default;
    virtual void keep_awake() = 0;
    virtual int back_key() const = 0;
    virtual void exit() = 0;

    void on_activate(std::function<void()> fn) { activate_.push_back(std::move(fn)); }
    void on_deactivate(std::function<void()> fn) { deactivate_.push_back(std::move(fn)); }
    void on_key(std::function<void(const KeyPress&)> fn) { keys_.push_back(std::move(fn)); }

    // Called by the platform's event source, on the event thread.
    void notify_activate() {
        for (auto& f : activate_) f();
    }
    void notify_deactivate() {
        for (auto& f : deactivate_) f();
    }
    void notify_key(const KeyPress& k) {
        for (auto& f : keys_) f(k);
    }

private:
    std::vector<std::function<void()>> activate_, deactivate_;
    std::vector<std::function<void(const KeyPress&)>> keys_;
};

class Channel {
public:
    virtual ~Channel() = default;
    virtual void stop() = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    // May give no channel (no free voice); the caller must cope.
    virtual std::shared_ptr<Channel> play(double start_ms, int loops) = 0;
};

class Audio {
public:
    virtual ~Audio() = default;
    virtual std::unique_ptr<Sound> create(const std::string& asset) = 0;
    // A channel that has never played; stopping it does nothing.
    virtual std::shared_ptr<Channel> idle_channel() = 0;
};

class AdvertView {
public:
    virtual ~AdvertView() = default;
    virtual void set_rect(const stage::Rect& r) = 0;
    virtual void load(const std::string& url) = 0;
    virtual std::string location() const = 0;
    // Reports arrive as events of their own, with the new location.
    virtual void on_location_change(std::function<void(const std::string&)> fn) = 0;
    virtual void attach() = 0;
    virtual void detach() = 0;
};

class Adverts {
public:
    virtual ~Adverts() = default;
    virtual std::unique_ptr<AdvertView> create() = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url, const std::string& window = "") = 0;
};

enum class SaveOutcome { Cancel, Complete, IoError, SecurityError };

// Each outcome's name, as scripts and the page's script spell it.
inline constexpr struct {
    SaveOutcome kind;
    const char* name;
} kSaveOutcomeNames[] = {{SaveOutcome::Cancel, "cancel"},
                         {SaveOutcome::Complete, "complete"},
                         {SaveOutcome::IoError, "io-error"},
                         {SaveOutcome::SecurityError, "security-error"}};
// False, changing nothing, for a name that is none of them.
inline bool save_outcome_named(std::string_view name, SaveOutcome& kind) {
    for (const auto& n : kSaveOutcomeNames)
        if (name == n.name) {
            kind = n.kind;
            return true;
        }
    return false;
}

struct SaveReport {
    SaveOutcome kind = SaveOutcome::Complete;
    std::string text;  // the report's text form, for the debug log
};

// One save request: a gallery add or a file save dialog. The platform keeps
// it alive until it has reported its outcome, as an event of its own.
class SaveTarget {
public:
    using Handler = std::function<void(const SaveReport&)>;
    void on(SaveOutcome kind, Handler fn) { handlers_.push_back({kind, std::move(fn)}); }
    void report(const SaveReport& r) {
        for (auto& h : handlers_)
            if (h.first == r.kind) h.second(r);
    }

private:
    std::vector<std::pair<SaveOutcome, Handler>> handlers_;
};

class Gallery {
public:
    virtual ~Gallery() = default;
    virtual bool takes_bitmaps() = 0;
    virtual std::shared_ptr<SaveTarget> add(const base::Bitmap& picture) = 0;
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual std::shared_ptr<SaveTarget> save(std::vector<std::uint8_t> bytes, const std::string& suggested_name) = 0;
};

class Random {
public:
    virtual ~Random() = default;
    virtual double fraction() = 0;  // uniform in [0, 1)
};

class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void log(const std::string& line) = 0;
};

struct Services {
    Application& app;
    Audio& audio;
    Adverts& adverts;
    UrlOpener& urls;
    Gallery& gallery;
    SaveDialog& save_dialog;
    base::PngEncoder& png;
    Random& random;
    DebugLog& log;
    stage::Painter& painter;
    Post post;
};

}  // namespace platform
