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
    : post_(std::move(post)), dir_(pictures_dir ? *pictures_dir : desktop::pictures_dir()) {}

XdgGallery::~XdgGallery() { closing_ = true; }

bool XdgGallery::takes_bitmaps() {
    struct stat st;
    if (dir_.empty() || stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // access() also answers EROFS for a read-only filesystem.
    return access(dir_.c_str(), W_OK | X_OK) == 0;
}

void XdgGallery::finish(std::shared_ptr<SaveTarget> target, SaveReport report) {
    if (closing_) return;
    post_([target = std::move(target), report = std::move(report)] { target->report(report); });
}

std::shared_ptr<SaveTarget> XdgGallery::add(const Bitmap& picture) {
    auto target = std::make_shared<SaveTarget>();
    if (dir_.empty()) {
        finish(target, {SaveOutcome::SecurityError, "no Pictures folder (no home folder)"});
        return target;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    bool queued = false;
    try {
        queued = worker_.run([this, target, picture, local] {
            SaveReport report;
            try {
                std::vector<std::uint8_t> bytes;
                std::string error = png_.encode(picture, bytes);
                if (!error.empty())
                    report = {SaveOutcome::IoError, error};
                else
                    report = write_new(dir_, [&local](int n) { return picture_name(local, n); }, bytes);
            } catch (const std::exception& e) {
                report = {SaveOutcome::IoError, e.what()};
            }
            finish(target, std::move(report));
        });
    } catch (const std::exception&) {  // no memory for the copy of the picture
    }
    if (!queued) finish(target, {SaveOutcome::IoError, "could not start writing the picture"});
    return target;
}

}  // namespace platform::desktop
