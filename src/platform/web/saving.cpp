/*
 * Hands finished bytes to the page to save and matches each later outcome to its request by id; it
 * also has the page encode pictures as PNG.
 */
#include "platform/web/saving.hpp"

#include <cstdlib>

#include "base/colour.hpp"
#include "platform/web/bridge.hpp"

namespace platform::web {

std::shared_ptr<SaveTarget> WebSaveDialog::save(std::vector<std::uint8_t> bytes, const std::string& suggested_name) {
    int id = next_++;
    auto target = std::make_shared<SaveTarget>();
    // Stored before the page is called, so an outcome that arrives during the call finds its
    // request.
    waiting_[id] = target;
    avatar_save_file(id, bytes.data(), int(bytes.size()), suggested_name.c_str());
    return target;
}

void WebSaveDialog::outcome(int id, SaveOutcome kind, const std::string& text) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    // The posted event holds its own share, so the target lives until its handlers have run. Once
    // erased, a second outcome for the same id is ignored.
    auto target = it->second;
    waiting_.erase(it);
    post_([target, kind, text] { target->report({kind, text}); });
}

base::Result<std::vector<std::uint8_t>> CanvasPngEncoder::encode(const base::Bitmap& picture) {
    if (picture.empty()) return base::fail("png: the picture has no size");
    int len = 0;
    std::vector<std::uint8_t> rgba = base::straight_rgba(picture);
    std::uint8_t* bytes = avatar_encode_png(rgba.data(), picture.width(), picture.height(), &len);
    if (!bytes) return base::fail("png: the browser could not encode the picture");
    // Copied out because the page's buffer came from malloc and has to go back through free.
    std::vector<std::uint8_t> out(bytes, bytes + len);
    std::free(bytes);
    return out;
}

}  // namespace platform::web
