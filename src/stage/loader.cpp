#include "stage/loader.hpp"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "stage/pack_json.hpp"

namespace stage {

std::string LoadResult::message() const {
    std::string m;
    if (problems.empty()) return m;
    m = std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
        " in the content pack" + (dir.empty() ? std::string() : " " + dir.string()) + ":\n";
    for (auto& p : problems) m += "  " + p + "\n";
    return m;
}

namespace {

bool read_text(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

LoadResult load(const std::filesystem::path& dir, const Requirements& reached) {
    LoadResult res;
    res.dir = dir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        res.problems.push_back(dir.string() + ": no such folder");
        return res;
    }
    auto pack = std::make_unique<Pack>();
    pack->dir = dir;
    std::string text;
    if (!read_text(dir / "pack.json", text)) {
        res.problems.push_back("pack.json: missing or unreadable");
        return res;
    }
    if (!read_pack_json(text, *pack, res.problems)) return res;
    // Checked before anything walks the artwork: a loop or an endless tree
    // is refused before bounds are computed.
    auto more = validate(*pack, reached);
    res.problems.insert(res.problems.end(), more.begin(), more.end());
    if (!res.problems.empty()) return res;
    link(*pack);  // unknown symbols are reported by validate, with where they are used
    res.pack = std::move(pack);
    return res;
}

}  // namespace

LoadResult load_pack(const std::filesystem::path& dir, const Requirements& reached) {
    try {
        return load(dir, reached);
    } catch (const std::exception& e) {
        LoadResult res;
        res.dir = dir;
        res.problems.push_back(std::string("the pack could not be read: ") + e.what());
        return res;
    } catch (...) {
        LoadResult res;
        res.dir = dir;
        res.problems.push_back("the pack could not be read");
        return res;
    }
}

}  // namespace stage
