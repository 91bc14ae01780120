// Saving in a browser. The gallery takes no bitmaps here, so the picture
// goes to the file save path: PNG bytes from the canvas's own encoder, then
// a save picker, the share sheet or a download (see runtime.js), each
// outcome an event of its own.
#pragma once

#include <map>

#include "platform/services.hpp"

namespace platform::web {

class WebGallery : public Gallery {
public:
    bool takes_bitmaps() override { return false; }
    std::shared_ptr<SaveTarget> add(const base::Bitmap&) override { return nullptr; }
};

class WebSaveDialog : public SaveDialog {
public:
    explicit WebSaveDialog(Post post) : post_(std::move(post)) {}
    std::shared_ptr<SaveTarget> save(std::vector<std::uint8_t> bytes, const std::string& suggested_name) override;

    // From the page: request `id` ended so. Unknown ids are ignored.
    void outcome(int id, SaveOutcome kind, const std::string& text);

private:
    Post post_;
    int next_ = 1;
    std::map<int, std::shared_ptr<SaveTarget>> waiting_;
};

class CanvasPngEncoder : public base::PngEncoder {
public:
    base::Result<std::vector<std::uint8_t>> encode(const base::Bitmap& picture) override;
};

}  // namespace platform::web
