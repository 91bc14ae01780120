/*
 * Saves each bitmap as a time-stamped PNG in one folder, chosen at construction. The add method
 * notes the time and gives the job queue a closure that encodes the bitmap, then writes it under a
 * name built from that time and an attempt number. Success and failure both come back through the
 * returned target.
 */
#include "platform/desktop/gallery.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/desktop/save_file.hpp"
#include "platform/desktop/xdg_dirs.hpp"

namespace platform::desktop {

namespace fs = std::filesystem;

std::string picture_name(const std::tm& t, int attempt) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    std::string name = std::string("avatar-") + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".png";
}

XdgGallery::XdgGallery(Post post, std::optional<fs::path> pictures_dir)
    : dir_(pictures_dir ? *pictures_dir : desktop::pictures_dir()), jobs_(std::move(post)) {
    if (!dir_.empty()) remove_stale_saves(dir_);
}

// Queued closures use `this` for the folder and the encoder, so the queue is closed while both
// still exist.
XdgGallery::~XdgGallery() { jobs_.close(); }

bool XdgGallery::takes_bitmaps() {
    struct stat st;
    if (dir_.empty() || stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // access() also answers EROFS for a read-only filesystem.
    return access(dir_.c_str(), W_OK | X_OK) == 0;
}

std::shared_ptr<SaveTarget> XdgGallery::add(const base::Bitmap& picture) {
    if (dir_.empty()) {
        auto target = std::make_shared<SaveTarget>();
        // Without a folder nothing is encoded, but the caller still gets a target with its
        // outcome.
        jobs_.finish(target, {SaveOutcome::SecurityError, "no Pictures folder (no home folder)"});
        return target;
    }
    // Read here and not in the job, so a picture that waits its turn keeps the time it was added.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return jobs_.start(
        picture,
        [this, local](const base::Bitmap& pic) -> SaveReport {
            auto bytes = png_.encode(pic);
            if (!bytes) return {SaveOutcome::IoError, bytes.error()};
            return write_new(
                dir_, [&local](int n) { return picture_name(local, n); }, bytes.value());
        },
        "could not start writing the picture");
}

}  // namespace platform::desktop
