/*
 * Runs one save from the tap to its outcome. saveaviclick has createJPG draw the picture and pass
 * it to the gallery, or as a PNG to the save dialog; the target that comes back gets the four
 * outcome handlers. saveswitchclick is the lock: it is 1 from the tap until an outcome sets it to
 * 0, and taps in between do nothing. A failure before the save starts takes the same way back, as
 * an I/O error.
 */
#include "export/save.hpp"

#include <cmath>

#include "ads/promotion.hpp"
#include "export/banner.hpp"
#include "shell/sounds.hpp"

namespace exporting {

namespace {

void set_visible(shell::Root& r, const char* name, bool v) {
    if (Clip* c = r.clip(name)) c->set_visible(v);
}

// One rule for the four outcomes; they differ in prefix, banner frame and sound.
void outcome(shell::Root& r, platform::SaveOutcome kind, const platform::SaveReport& report) {
    const BannerSegment* seg = nullptr;
    for (auto& s : banner_segments())
        if (s.outcome == kind) seg = &s;
    // Each outcome needs its row in banner_segments(): without one, the lock and the hidden save
    // button are not restored here.
    if (!seg) return;
    r.platform.log.log(seg->handler + ": " + report.text);
    if (Clip* banner = r.clip(kSavingBanner)) banner->goto_and_play(seg->start);
    if (kind == platform::SaveOutcome::Complete) shell::play_save_complete(r);
    r.saveswitchclick = 0;
    set_visible(r, ads::kPromoPanel, true);
    set_visible(r, kSaveButton, true);
    set_visible(r, kPictureArea, false);
}

// A failure that happens within the request itself still reaches the user
// as an I/O error, as an event of its own, so the screen never stays locked.
std::shared_ptr<platform::SaveTarget> failed_target(shell::Root& r, const std::string& why) {
    auto target = std::make_shared<platform::SaveTarget>();
    // Posted, not reported here, so that createJPG can attach the listeners and saveaviclick can
    // set its lock first. The captured pointer keeps the target alive after createJPG lets go of
    // its own.
    r.platform.post([target, why] { target->report({platform::SaveOutcome::IoError, why}); });
    return target;
}

// Whole pixels of a stage length; what is past any picture's limit stays
// past it without overflowing.
int picture_side(double v) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(v > 0)) return 0;
    return static_cast<int>(std::floor(std::min(v, 1e9)));
}

}  // namespace

// The top value is 1000000 itself: 0.9999999 gives 999999.9, and adding 0.5 before the floor
// carries it over.
std::int64_t random_number(double fraction) {
    return static_cast<std::int64_t>(std::floor(fraction * 1000000.0 + 0.5));
}

// The cast drops the decimals that to_string would write for a double, as in 7.000000.
std::string suggested_name(double randomnum) { return std::to_string(static_cast<std::int64_t>(randomnum)) + ".png"; }

void saveaviclick(shell::Root& r, const stage::TapEvent&) {
    if (r.saveswitchclick != 0) return;
    set_visible(r, kPictureArea, true);
    shell::play_click(r);
    createJPG(r, r.clip(kPictureArea));
    r.saveswitchclick = 1;
    set_visible(r, ads::kPromoPanel, false);
    set_visible(r, kSaveButton, false);
}

void createJPG(shell::Root& r, Clip* clip) {
    r.randomnum = static_cast<double>(random_number(r.platform.random.fraction()));
    stage::Rect size = clip ? r.stage.bounds(*clip) : stage::Rect{};
    auto made = base::Bitmap::make(picture_side(size.w), picture_side(size.h), 0xFFFFFFFFu);
    // A bitmap that could not be made becomes a failed draw, so the one test of drawn below covers
    // both. The clip gives only the size; what is drawn is the whole timeline.
    base::Result<> drawn = made ? r.platform.painter.draw_picture(r.timeline, made.value(), stage::Matrix{})
                                : base::fail(made.error());
    r.latest_picture = made ? std::move(made.value()) : base::Bitmap();

    std::shared_ptr<platform::SaveTarget> target;
    if (!drawn) {
        target = failed_target(r, drawn.error());
    } else if (r.platform.gallery.takes_bitmaps()) {
        target = r.platform.gallery.add(r.latest_picture);
    } else {
        auto png = r.platform.png.encode(r.latest_picture);
        if (!png) {
            target = failed_target(r, png.error());
        } else {
            // Copied before the next line moves the bytes into the dialog.
            r.latest_png = png.value();
            target = r.platform.save_dialog.save(std::move(png.value()), suggested_name(r.randomnum));
        }
    }
    if (!target) target = failed_target(r, "the save could not be started");
    configureListeners(r, *target);
}

void configureListeners(shell::Root& r, platform::SaveTarget& target) {
    using O = platform::SaveOutcome;
    target.on(O::Cancel, [&r](const platform::SaveReport& e) { cancelHandler(r, e); });
    target.on(O::Complete, [&r](const platform::SaveReport& e) { completeHandler(r, e); });
    target.on(O::IoError, [&r](const platform::SaveReport& e) { ioErrorHandler(r, e); });
    target.on(O::SecurityError, [&r](const platform::SaveReport& e) { securityErrorHandler(r, e); });
}

void cancelHandler(shell::Root& r, const platform::SaveReport& e) { outcome(r, platform::SaveOutcome::Cancel, e); }
void completeHandler(shell::Root& r, const platform::SaveReport& e) { outcome(r, platform::SaveOutcome::Complete, e); }
void ioErrorHandler(shell::Root& r, const platform::SaveReport& e) { outcome(r, platform::SaveOutcome::IoError, e); }
void securityErrorHandler(shell::Root& r, const platform::SaveReport& e) {
    outcome(r, platform::SaveOutcome::SecurityError, e);
}

}  // namespace exporting
