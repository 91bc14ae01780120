// The pack's binary form (what the web site loads): the real pack comes
// back the same through it and loads as from pack.json; damaged bytes give
// one clear line or a pack the loader's checks then judge, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/pack_binary.hpp"

namespace {

namespace fs = std::filesystem;

// A field added to the model must be added to the binary form too (and its
// version raised): these sizes change with the fields, and say so here.
static_assert(sizeof(void*) != 8 || sizeof(stage::Placement) == 160, "a placement field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::DrawItem) == 456, "a drawing item field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::Symbol) == 112, "a symbol field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::FrameDef) == 32, "a frame field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::Paint) == 104, "a paint field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::Gradient) == 72, "a gradient field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::StageInfo) == 24, "a stage field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::Pack) == 320, "a pack field: tell pack_binary.cpp");
static_assert(sizeof(void*) != 8 || sizeof(stage::Arrangement) == 160, "an arrangement field: tell pack_binary.cpp");

const stage::Pack& real_pack() {
    static stage::LoadResult loaded = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    return *loaded.pack;
}

TEST(PackBinary, TheRealPackComesBackTheSameAndLoadsWithoutItsJson) {
    ASSERT_NO_FATAL_FAILURE(real_pack());
    std::string bytes = stage::write_pack_binary(real_pack());
    stage::Pack back;
    std::vector<std::string> problems;
    ASSERT_TRUE(stage::read_pack_binary(bytes, back, problems)) << problems.front();
    EXPECT_EQ(stage::write_pack_binary(back), bytes);

    // A folder like the web site's: the pack's files with pack.bin for pack.json.
    fs::path dir = fs::temp_directory_path() / ("pack-binary-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(AVATAR_PACK_DIR, dir, fs::copy_options::recursive);
    fs::remove(dir / "pack.json");
    std::ofstream(dir / stage::kPackBinaryName, std::ios::binary | std::ios::trunc) << bytes;
    auto loaded = stage::load_pack(dir, shell::reached());
    fs::remove_all(dir);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(loaded.pack->symbols.size(), real_pack().symbols.size());
    EXPECT_EQ(stage::write_pack_binary(*loaded.pack), bytes);
    // Bounds are worked out at load, as from JSON.
    const auto* root = loaded.pack->find(loaded.pack->root);
    ASSERT_NE(root, nullptr);
}

// Beside pack.json the binary form is read only while it was made from
// those very bytes: told apart here by a binary form of another stage size.
TEST(PackBinary, BesidePackJsonTheBinaryFormIsReadOnlyWhileItIsCurrent) {
    fs::path dir = fs::temp_directory_path() / ("pack-current-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(AVATAR_PACK_DIR, dir, fs::copy_options::recursive);
    std::ifstream in(dir / "pack.json", std::ios::binary);
    std::string json{std::istreambuf_iterator<char>(in), {}};
    in.close();
    stage::Pack marked = real_pack();
    marked.stage.frame_rate = 12.5;
    auto write = [&](const std::string& file, const std::string& bytes) {
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << bytes;
    };
    auto rate = [&] {
        auto loaded = stage::load_pack(dir, shell::reached());
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        return loaded.ok() ? loaded.pack->stage.frame_rate : -1;
    };
    const double json_rate = real_pack().stage.frame_rate;
    ASSERT_NE(json_rate, 12.5);

    write(stage::kPackBinaryName, stage::write_pack_binary(marked, stage::pack_text_digest(json)));
    EXPECT_EQ(rate(), 12.5) << "made from this pack.json: read";
    write("pack.json", json + " ");
    EXPECT_EQ(rate(), json_rate) << "pack.json changed since: the JSON is read";
    write("pack.json", json);
    write(stage::kPackBinaryName, stage::write_pack_binary(marked));
    EXPECT_EQ(rate(), json_rate) << "a binary form that says nothing of its source";
    write(stage::kPackBinaryName, "damaged");
    EXPECT_EQ(rate(), json_rate) << "no binary pack at all";
    fs::remove(dir / "pack.json");
    write(stage::kPackBinaryName, stage::write_pack_binary(marked, 42));
    EXPECT_EQ(rate(), 12.5) << "alone, as on the web site";
    fs::remove_all(dir);

    EXPECT_NE(stage::pack_text_digest(json), stage::pack_text_digest(json.substr(1)));
    EXPECT_NE(stage::pack_text_digest(""), 0u);
}

TEST(PackBinary, BytesThatAreNoWholePackAreRefusedWithOneLine) {
    std::string good = stage::write_pack_binary(real_pack());
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a binary pack"},
        {"JSON", "{\"stage\": {}}", "not a binary pack"},
        {"another version", good.substr(0, 4) + std::string("\x09\0\0\0", 4) + good.substr(8), "version 9"},
        {"cut in the middle", good.substr(0, good.size() / 2), "cut short"},
        {"one byte short", good.substr(0, good.size() - 1), "cut short"},
        {"more after the end", good + "x", "bytes after the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stage::Pack p;
        std::vector<std::string> problems;
        EXPECT_FALSE(stage::read_pack_binary(c.bytes, p, problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind("pack.bin: ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    }
}

// The path table and the symbols' list, and what refers to them, damaged
// where they are: a place past the table or the list, a symbol by name that
// the list holds, bounds that are not the path's, a count of a path's
// items that is not theirs, an unknown paint, a path that does not start
// with a move. Found by their bytes in a small pack.
TEST(PackBinary, TheTablesAreCheckedAsStrictlyAsTheRest) {
    stage::Pack pack;
    for (const char* name : {"dot", "root"}) {
        pack.symbols[name].name = name;
        pack.symbols[name].frames.resize(1);
    }
    auto& items = pack.symbols["root"].frames[0].items;
    stage::DrawItem shape;
    shape.kind = stage::ItemKind::Path;
    using stage::PathOp;
    shape.path.cmds = {{PathOp::Move, {{1, 1}}},
                       {PathOp::Line, {{10, 1}}},
                       {PathOp::Line, {{10, 5}}},
                       {PathOp::Close, {}}};
    shape.paint.fill = stage::Color{0x12, 0x34, 0x56, 0xff};
    items.push_back(shape);
    stage::DrawItem use;
    use.kind = stage::ItemKind::Use;
    use.symbol = "dot";
    items.push_back(use);
    const std::string good = stage::write_pack_binary(pack);
    {
        stage::Pack back;
        std::vector<std::string> problems;
        ASSERT_TRUE(stage::read_pack_binary(good, back, problems));
        const auto& read = back.symbols.at("root").frames[0].items;
        EXPECT_EQ(read[0].path.cmds.size(), 4u);
        EXPECT_EQ(read[0].bounds.x, 1);
        EXPECT_EQ(read[0].bounds.w, 9);
        EXPECT_EQ(read[0].bounds.h, 4);
        EXPECT_EQ(read[1].symbol, "dot");
        EXPECT_EQ(read[1].used, &back.symbols.at("dot")) << "found as it is read";
    }
    // Numbers are whole hundredths, zigzagged, shifted and written 7 bits a
    // byte: 1 is 90 03, 9 is 90 1C, 4 is C0 0C, 20 is C0 3E.
    const std::string bounds("\x90\x03\x90\x03\x90\x1c\xc0\x0c", 8);
    const std::string path_item("\x03\x00\x01\x12\x34\x56\xff", 7);  // a path, table place 0, a fill
    const std::string moves("\x04\x00\x00\x00\x00\x90\x03", 7);      // four commands, a move to 1
    // A use of the list's first symbol ("dot"), frame 1, no transform.
    const std::string use_item("\x06\x01\x02\x90\x03\x00\x00\x90\x03\x00\x00", 11);
    struct Case {
        const char* what;
        const std::string& near;
        std::size_t at, cut;
        std::string to;
        const char* says;
    } cases[] = {
        {"a place past the table", path_item, 1, 1, "\x07", "a path that is not in the table"},
        {"a place past the list", use_item, 1, 1, "\x09", "a symbol that is not in the list"},
        {"by name, one the list holds", use_item, 1, 1,
         std::string("\x00\x03\x00\x00\x00"
                     "dot",
                     8),
         "a symbol named that is in the list"},
        {"bounds wider than the path", bounds, 4, 2, "\xc0\x3e", "path bounds that are not the path's"},
        {"bounds of a negative width", bounds, 4, 2, std::string("\x01\x00\x00\x00\x00\x00\x00\xf0\xbf", 9),
         "path bounds that are not the path's"},
        {"a path drawn by none", bounds, 8, 1, std::string("\x00", 1), "a path no item draws"},
        {"a path drawn twice by its count", bounds, 8, 1, "\x02", "a path drawn less often than the table says"},
        {"an unknown paint", path_item, 2, 1, "\x08", "an unknown paint"},
        {"a line first", moves, 4, 1, "\x01", "a path that does not start with a move"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t where = good.find(c.near);
        ASSERT_NE(where, std::string::npos);
        ASSERT_EQ(good.find(c.near, where + 1), std::string::npos) << "the bytes are not unique";
        std::string bytes = good;
        bytes.replace(where + c.at, c.cut, c.to);
        stage::Pack p;
        std::vector<std::string> problems;
        EXPECT_FALSE(stage::read_pack_binary(bytes, p, problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    }
}

// Damage anywhere: a byte changed, or the end cut off. Whatever is read
// goes through the same checks as a pack from JSON.
TEST(PackBinary, DamagedBytesNeverCrashTheLoad) {
    std::string good = stage::write_pack_binary(real_pack());
    std::mt19937 rng(19);
    int refused = 0;
    for (int run = 0; run < 300; ++run) {
        std::string bytes = good;
        if (run % 3 == 0) {
            bytes.resize(rng() % bytes.size());
        } else {
            for (int k = 0; k < 1 + run % 4; ++k) bytes[rng() % bytes.size()] = char(rng());
        }
        stage::Pack p;
        std::vector<std::string> problems;
        if (!stage::read_pack_binary(bytes, p, problems)) {
            ++refused;
            continue;
        }
        if (stage::validate(p, shell::reached()).empty()) stage::link(p);
    }
    EXPECT_GT(refused, 100);
}

}  // namespace
