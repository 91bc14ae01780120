// The starter's title picture is outside input and may be stale: it is
// shown only when whole and when every pack file it was drawn from is as
// it was; anything else (a changed or missing file, a short, long or
// malformed picture) means no picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "platform/desktop/start/title_picture.hpp"

namespace {

namespace fs = std::filesystem;
using platform::desktop::PictureSize;
using platform::desktop::TitlePicture;

// Each test works on a small pack of its own in a temporary folder named after the process id: two
// files, and a picture written with keys taken from that folder.
class TitlePictureFile : public ::testing::Test {
protected:
    // A folder left behind by an earlier run with the same process id is cleared first. The pack
    // files must be there before write(), which takes the keys from the folder as it then stands.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("title-picture-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "fonts");
        std::ofstream(dir_ / "pack.json") << "{\"stage\": {}}";
        std::ofstream(dir_ / "fonts" / "a.ttf") << "font";
        // The 18 values all differ, so a row or column read from the wrong place cannot compare
        // equal.
        for (int i = 0; i < kW * kH; ++i) pixels_.push_back(0x00102030u + std::uint32_t(i));
        write();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The source is always pixels_, read at size.width * 4 bytes a row, so a size passed here must
    // not cover more than its 18 pixels.
    void write(PictureSize size = {8, 4, kW, kH}) {
        auto written = platform::desktop::write_title_picture(picture(), size, platform::desktop::pack_keys(dir_),
                                                              reinterpret_cast<const unsigned char*>(pixels_.data()),
                                                              size.width * 4);
        ASSERT_TRUE(written) << written.error();
    }
    fs::path picture() const { return dir_ / platform::desktop::kTitlePictureFile; }
    std::string bytes() const {
        std::ifstream in(picture(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before the next open or read.
    void set_bytes(const std::string& b) const { std::ofstream(picture(), std::ios::binary | std::ios::trunc) << b; }
    // Overwrites four bytes, lowest first: put32(24, 3) leaves 03 00 00 00 at offsets 24 to 27.
    // The picture must already reach past at + 3, since the index is not checked.
    void put32(std::size_t at, std::uint32_t v) const {
        std::string b = bytes();
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
        set_bytes(b);
    }
    // A new modification time, the contents as they were.
    static void touch(const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5)); }

    static constexpr int kW = 6, kH = 3;
    fs::path dir_;
    std::vector<std::uint32_t> pixels_;
};

TEST_F(TitlePictureFile, ACurrentPictureGivesItsSizeAndPixelsAtAnyPitch) {
    auto pic = TitlePicture::open(dir_);
    ASSERT_TRUE(pic) << pic.error();
    EXPECT_EQ(pic->size().width, kW);
    EXPECT_EQ(pic->size().height, kH);
    EXPECT_EQ(pic->size().stage_width, 8);
    EXPECT_EQ(pic->size().stage_height, 4);
    // Rows of 24 bytes, first packed tightly and then 36 apart. The 0xEE fill makes a write into
    // the 12 spare bytes visible.
    for (int pitch : {kW * 4, kW * 4 + 12}) {
        std::vector<unsigned char> into(std::size_t(pitch) * kH, 0xEE);
        ASSERT_TRUE(pic->read_pixels(into.data(), pitch));
        for (int y = 0; y < kH; ++y)
            EXPECT_EQ(std::memcmp(&into[std::size_t(y) * pitch], &pixels_[std::size_t(y) * kW], kW * 4), 0) << y;
        if (pitch > kW * 4) {
            EXPECT_EQ(into[kW * 4], 0xEE) << "the row's padding is left alone";
        }
    }
    // The buffer has room for the whole picture, so the refusal can only come from the pitch: 20
    // bytes cannot hold a row of 24.
    std::vector<unsigned char> small(kW * 4 * kH);
    EXPECT_FALSE(pic->read_pixels(small.data(), kW * 4 - 4));
}

TEST_F(TitlePictureFile, AnythingStaleOrDamagedMeansNoPicture) {
    const std::size_t whole = bytes().size();
    // The changes capture by reference and run only in the loop below, each on a freshly written
    // picture.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"pack.json touched", [&] { touch(dir_ / "pack.json"); }},
        {"pack.json edited later, same size",
         [&] {
             // Both texts are 13 bytes long, so the size cannot give the edit away; the touch
             // makes sure the modification time does.
             std::ofstream(dir_ / "pack.json") << "{\"stage\": []}";
             touch(dir_ / "pack.json");
         }},
        {"the font gone", [&] { fs::remove(dir_ / "fonts" / "a.ttf"); }},
        {"the font grown", [&] { std::ofstream(dir_ / "fonts" / "a.ttf", std::ios::app) << "!"; }},
        {"no picture", [&] { fs::remove(picture()); }},
        {"a byte short", [&] { set_bytes(bytes().substr(0, whole - 1)); }},
        {"a byte long", [&] { set_bytes(bytes() + "x"); }},
        {"only the header", [&] { set_bytes(bytes().substr(0, 32)); }},
        {"empty", [&] { set_bytes(""); }},
        {"another format",
         [&] {
             std::string b = bytes();
             b[7] = 2;
             set_bytes(b);
         }},
        {"width zero", [&] { put32(8, 0); }},
        {"width huge", [&] { put32(8, 0x7FFFFFFF); }},
        {"height wrapped", [&] { put32(12, 0xFFFFFFFF); }},
        {"no stage size", [&] { put32(16, 0); }},
        {"more keys than written", [&] { put32(24, 3); }},
        {"no keys", [&] { put32(24, 0); }},
        {"key bytes past the end", [&] { put32(28, 0x00FFFFFF); }},
        {"a key naming a file outside the pack",
         [&] {
             std::string b = bytes();
             auto at = b.find("pack.json");
             ASSERT_NE(at, std::string::npos);
             // Both names have nine characters, so the picture's length and the place of
             // everything after the name stay the same, and only the name is wrong.
             b.replace(at, 9, "../a.json");
             set_bytes(b);
         }},
        {"a key with an absolute name",
         [&] {
             std::string b = bytes();
             auto at = b.find("fonts/a.ttf");
             ASSERT_NE(at, std::string::npos);
             // Eleven characters again replace eleven.
             b.replace(at, 11, "/etc/passwd");
             set_bytes(b);
         }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        // Writing anew takes keys from the pack files as they are now, so the new times left by
        // the last case's restoring do no harm. The open that must succeed shows that the later
        // refusal comes from this case's damage.
        write();
        ASSERT_TRUE(TitlePicture::open(dir_));
        damage();
        auto pic = TitlePicture::open(dir_);
        EXPECT_FALSE(pic);
        // Put the pack back for the next case.
        std::ofstream(dir_ / "pack.json") << "{\"stage\": {}}";
        std::ofstream(dir_ / "fonts" / "a.ttf") << "font";
    }
}

TEST_F(TitlePictureFile, TheWriterKeepsNoTemporaryFileAndRefusesBadSizes) {
    for (auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // A zero width, a negative height, a zero stage width and a width of 20000.
    for (PictureSize bad : {PictureSize{8, 4, 0, kH}, PictureSize{8, 4, kW, -1}, PictureSize{0, 4, kW, kH},
                            PictureSize{8, 4, 20000, kH}}) {
        // The pixels and the pitch of 24 stay those of the small picture. A width of 20000 would
        // need rows of 80000 bytes, so it has to be refused before any pixel is read.
        auto written = platform::desktop::write_title_picture(picture(), bad, platform::desktop::pack_keys(dir_),
                                                              reinterpret_cast<const unsigned char*>(pixels_.data()),
                                                              kW * 4);
        EXPECT_FALSE(written);
    }
    EXPECT_TRUE(TitlePicture::open(dir_)) << "a refused write leaves the picture that was there";
}

}  // namespace
