// The photo gallery on the desktop: the user's Pictures folder. Each
// picture becomes a new PNG file whose name exists nowhere yet; the
// encoding and writing happen on a worker thread and the outcome comes
// back through `post` as an event of its own.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/desktop/save_jobs.hpp"
#include "platform/services.hpp"
#include "render/png_encoder.hpp"

namespace platform::desktop {

class XdgGallery : public Gallery {
public:
    // `post` must be callable from any thread. Without `pictures_dir` the
    // folder comes from the user's XDG settings.
    explicit XdgGallery(Post post, std::optional<std::filesystem::path> pictures_dir = std::nullopt);
    // Pictures still queued are written; nothing is posted any more.
    ~XdgGallery() override;

    // True when the folder exists and this process may write into it.
    bool takes_bitmaps() override;
    std::shared_ptr<SaveTarget> add(const base::Bitmap& picture) override;

    const std::filesystem::path& folder() const { return dir_; }

private:
    std::filesystem::path dir_;
    render::PngWriter png_;  // used on the worker thread only
    SaveJobs jobs_;          // last: joined before the rest goes
};

// "avatar-20250131-142501.png", then "-2", "-3"... for the same second.
std::string picture_name(const std::tm& local_time, int attempt);

}  // namespace platform::desktop
