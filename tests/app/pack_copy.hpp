// A copy of the generated pack in a temporary folder, edited as JSON, for
// tests that need a pack a little different from the real one.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <string>

#include <nlohmann/json.hpp>

class PackCopy {
public:
    explicit PackCopy(const std::function<void(nlohmann::json&)>& edit) {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() /
               ("avatar-pack-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::remove_all(dir_);
        fs::copy(AVATAR_PACK_DIR, dir_, fs::copy_options::recursive);
        std::ifstream in(dir_ / "pack.json");
        nlohmann::json j = nlohmann::json::parse(in);
        edit(j);
        std::ofstream(dir_ / "pack.json") << j.dump(1);
    }
    ~PackCopy() { std::filesystem::remove_all(dir_); }
    const std::filesystem::path& dir() const { return dir_; }

    // The placement of a named child inside a symbol's children list.
    static nlohmann::json* child(nlohmann::json& pack, const std::string& symbol, const std::string& name) {
        for (auto& c : pack["symbols"][symbol]["children"])
            if (c["name"] == name) return &c;
        return nullptr;
    }
    static std::string symbol_of(nlohmann::json& pack, const std::string& name) {
        auto* c = child(pack, pack["root"].get<std::string>(), name);
        return c ? (*c)["symbol"].get<std::string>() : "";
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
};
