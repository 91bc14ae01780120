// The Pictures folder gallery with real files: every picture a new file
// (nothing ever overwritten), a standard PNG, and each failure reported as
// its own outcome through post(), with no partial or temporary file left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <ctime>

#include "platform/desktop/gallery.hpp"
#include "platform/desktop/xdg_dirs.hpp"
#include "support.hpp"

namespace {

using platform::SaveOutcome;
using platform::desktop::XdgGallery;
using namespace save_test;

// Opaque and tiny, for the tests where only the fate of the file counts, not its pixels.
base::Bitmap small_picture() { return base::Bitmap::make(16, 8, premultiply(0, 128, 255, 255)).value(); }

// Galleries and mounts are locals of each test, so they are gone before the fixture's event queue
// and scratch folder are destroyed.
class GalleryTest : public ::testing::Test {
protected:
    // Adds a picture as the app does (handlers attached after add returns)
    // and runs the one event that must bring the outcome.
    platform::SaveReport save(XdgGallery& g, const base::Bitmap& b) {
        auto target = g.add(b);
        Outcomes outcomes;
        outcomes.listen(*target);
        // Posted events run here only through run_next(), so an outcome already present would have
        // skipped the queue.
        EXPECT_TRUE(outcomes.got.empty()) << "reported within add()";
        EXPECT_TRUE(events.run_next()) << "no outcome was posted";
        EXPECT_EQ(outcomes.got.size(), 1u);
        // The checks above are EXPECTs, since gtest's ASSERTs cannot be used in a function that
        // returns a value. A missing outcome therefore gets this far and must not be indexed.
        return outcomes.got.empty() ? platform::SaveReport{} : outcomes.got[0];
    }

    Events events;
    ScratchDir scratch;
};

TEST_F(GalleryTest, TwoSavesMakeTwoNewPngFiles) {
    XdgGallery gallery(events.poster(), scratch.path());
    ASSERT_TRUE(gallery.takes_bitmaps());
    auto first = save(gallery, small_picture());
    // Premultiplied half-transparent blue: alpha 0x80 with blue 0x80 is straight 0,0,255 at alpha
    // 128.
    auto second = save(gallery, base::Bitmap::make(3, 3, 0x80000080u).value());
    EXPECT_EQ(first.kind, SaveOutcome::Complete) << first.text;
    EXPECT_EQ(second.kind, SaveOutcome::Complete) << second.text;

    auto names = names_in(scratch.path());
    ASSERT_EQ(names.size(), 2u) << "one file per save, and no temporary file";
    EXPECT_NE(first.text, second.text);
    for (const auto& n : names) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(n.rfind("avatar-", 0), 0u) << n;
        // The two comparisons must differ, so exactly one report holds the name; both or neither
        // fails. Two saves in one second still pass, as the clash number goes before ".png" and
        // neither name contains the other.
        EXPECT_NE(first.text.find(n) == std::string::npos, second.text.find(n) == std::string::npos)
            << "each report names its own file";
        auto decoded = decode_png(read_bytes(scratch.path() / n));
        ASSERT_TRUE(decoded) << n;
    }
    EXPECT_EQ(first.text.rfind("saved " + scratch.path().string() + "/avatar-", 0), 0u) << first.text;
}

TEST_F(GalleryTest, AFileWithTheWouldBeNameIsNeverOverwritten) {
    // Taken names for this second and the next, whichever the save lands in.
    std::time_t now = std::time(nullptr);
    std::vector<std::string> taken;
    // Two seconds times two attempts makes four taken names. The save may cross into the next
    // second, and in either one its first free name is that of attempt 3.
    for (std::time_t t : {now, now + 1})
        for (int attempt : {1, 2}) {
            std::tm local{};
            localtime_r(&t, &local);
            taken.push_back(platform::desktop::picture_name(local, attempt));
            write_text(scratch.path() / taken.back(), "somebody's picture");
        }
    XdgGallery gallery(events.poster(), scratch.path());
    auto report = save(gallery, small_picture());
    ASSERT_EQ(report.kind, SaveOutcome::Complete) << report.text;
    for (const auto& n : taken) {
        // The slash ties the match to a whole file name within the reported path.
        EXPECT_EQ(report.text.find("/" + n), std::string::npos);
        auto kept = read_bytes(scratch.path() / n);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "somebody's picture") << n;
    }
    EXPECT_EQ(names_in(scratch.path()).size(), taken.size() + 1);
}

TEST_F(GalleryTest, TakesBitmapsOnlyIntoAWritableFolder) {
    write_text(scratch.path() / "a-file", "x");
    // Each gallery here is a temporary that is asked once and destroyed within the statement;
    // nothing is saved.
    EXPECT_FALSE(XdgGallery(events.poster(), scratch.path() / "missing").takes_bitmaps());
    EXPECT_FALSE(XdgGallery(events.poster(), scratch.path() / "a-file").takes_bitmaps());
    EXPECT_TRUE(XdgGallery(events.poster(), scratch.path()).takes_bitmaps());
}

TEST_F(GalleryTest, AReadOnlyFolderIsASecurityError) {
    fs::path dir = scratch.path() / "pictures";
    fs::create_directories(dir);
    // Declared outside the branch so that the mount lasts until the test ends, and before the
    // gallery so that it outlives it.
    std::optional<TmpfsMount> ro;
    // Root is not bound by permission bits, so mode 0555 would not stop it from writing; a
    // read-only mount does.
    if (geteuid() == 0) {
        ro.emplace(dir, MS_RDONLY, "size=64k");
        if (!ro->ok()) GTEST_SKIP() << "running as root without a way to mount a read-only folder";
    } else {
        chmod(dir.c_str(), 0555);
    }
    XdgGallery gallery(events.poster(), dir);
    EXPECT_FALSE(gallery.takes_bitmaps());
    // Saving goes ahead although takes_bitmaps() said no: add() must still bring an outcome of its
    // own.
    auto report = save(gallery, small_picture());
    EXPECT_EQ(report.kind, SaveOutcome::SecurityError) << report.text;
    EXPECT_TRUE(names_in(dir).empty());
}

TEST_F(GalleryTest, AFullDiskIsAnIoErrorAndLeavesNothingBehind) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tiny tmpfs";
    fs::path dir = scratch.path() / "full";
    TmpfsMount tiny(dir, 0, "size=64k");
    if (!tiny.ok()) GTEST_SKIP() << "tmpfs could not be mounted";
    XdgGallery gallery(events.poster(), dir);
    // The folder is writable at this point, so the failure below comes from the lack of room and
    // not from the first check.
    ASSERT_TRUE(gallery.takes_bitmaps());
    // Even at 3 bytes a pixel, 256 x 256 is 196,608 bytes, and noise hardly compresses; the mount
    // holds 65,536.
    auto report = save(gallery, noisy_picture(256, 256));  // far more than 64k of PNG
    EXPECT_EQ(report.kind, SaveOutcome::IoError);
    EXPECT_NE(report.text.find("No space left on device"), std::string::npos) << report.text;
    EXPECT_TRUE(names_in(dir).empty());
}

TEST_F(GalleryTest, OtherFailuresAreIoErrors) {
    struct Case {
        const char* what;
        fs::path dir;
        base::Bitmap picture;
    };
    // The "gone" folder is never created: a save that finds no folder meets the same state as one
    // whose folder was removed after the check.
    const Case cases[] = {
        {"folder removed after the check", scratch.path() / "gone", small_picture()},
        {"nothing to encode", scratch.path(), base::Bitmap()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XdgGallery gallery(events.poster(), c.dir);
        auto report = save(gallery, c.picture);
        EXPECT_EQ(report.kind, SaveOutcome::IoError) << report.text;
        EXPECT_FALSE(report.text.empty());
    }
    // Neither failure may leave a temporary file, nor may the missing folder be created to make
    // the save succeed.
    EXPECT_TRUE(names_in(scratch.path()).empty());
}

TEST_F(GalleryTest, PicturesQueuedAtShutdownAreStillWritten) {
    {
        XdgGallery gallery(events.poster(), scratch.path());
        // The returned targets are dropped at once and no event is run, so writing may depend on
        // neither; the gallery's destructor has to see the queue through.
        for (int i = 0; i < 3; ++i) gallery.add(small_picture());
    }
    EXPECT_EQ(names_in(scratch.path()).size(), 3u);
}

// A save killed while it wrote leaves its hidden temporary file; the next
// start removes it, but never one a running save holds, nor what is not ours.
TEST_F(GalleryTest, TemporaryFilesOfDeadSavesGoAtTheNextStart) {
    const fs::path dir = scratch.path();
    // The names that count as ours have six characters after ".avatar-save-". This one fits, is a
    // plain file and is locked by nobody, so it alone is removed.
    write_text(dir / ".avatar-save-Ab12Cd", "half a picture");
    write_text(dir / ".avatar-save-held01", "being written");
    write_text(dir / ".avatar-save-longer1", "not a name of ours");
    write_text(dir / "avatar-20250131-142501.png", "a picture");
    // The folder and the link below also have six-character endings; they stay because they are
    // not regular files.
    fs::create_directories(dir / ".avatar-save-folder");
    fs::create_symlink(dir / "avatar-20250131-142501.png", dir / ".avatar-save-linked");
    int held = ::open((dir / ".avatar-save-held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file description, so it conflicts with another open of the file
    // even within this process, and a read-only descriptor is enough to take it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    { XdgGallery gallery(events.poster(), dir); }
    ::close(held);
    auto names = names_in(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".avatar-save-folder", ".avatar-save-held01", ".avatar-save-linked",
                                               ".avatar-save-longer1", "avatar-20250131-142501.png"}));
}

TEST(PictureName, StampsTheSecondAndCountsClashes) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so these fields mean January 2025.
    t.tm_year = 2025 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_hour = 14;
    t.tm_min = 25;
    t.tm_sec = 1;
    EXPECT_EQ(platform::desktop::picture_name(t, 1), "avatar-20250131-142501.png");
    EXPECT_EQ(platform::desktop::picture_name(t, 3), "avatar-20250131-142501-3.png");
}

TEST(UserDirs, FindsThePicturesFolder) {
    using platform::desktop::user_dir;
    const fs::path home = "/home/u";
    struct Case {
        const char* text;
        std::optional<fs::path> want;
    };
    // Blanks around a line are allowed and the last assignment wins, so A then B gives B. Values
    // must be quoted and either absolute or under $HOME; a longer name such as $HOMEX does not
    // count as $HOME.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", fs::path("/home/u/Pictures")},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"  \n",
         fs::path("/home/u/Bilder")},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", fs::path("/srv/photos")},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", fs::path("/home/u/My \"Pics\"")},
        {"XDG_PICTURES_DIR=\"$HOME/\"", home},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"", fs::path("/home/u/B")},
        {"XDG_PICTURES_DIR=\"relative/path\"", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEX/Pictures\"", std::nullopt},
        {"XDG_PICTURES_DIRX=\"$HOME/Pictures\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(user_dir(c.text, "XDG_PICTURES_DIR", home), c.want);
    }
}

TEST(UserDirs, ReadsTheConfigFileElseFallsBackToPictures) {
    ScratchDir scratch;
    // Copied into strings because setenv may invalidate the pointer that getenv returned.
    std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    std::string old_config = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", scratch.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path() / "cfg").c_str(), 1);
    // Neither the config folder nor Pictures exists yet: the fallback is a name under HOME, not a
    // check of the disk.
    EXPECT_EQ(platform::desktop::pictures_dir(), scratch.path() / "Pictures");
    fs::create_directories(scratch.path() / "cfg");
    write_text(scratch.path() / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(platform::desktop::pictures_dir(), scratch.path() / "Fotos");
    // Without XDG_CONFIG_HOME the file is looked for under $HOME/.config.
    unsetenv("XDG_CONFIG_HOME");
    fs::create_directories(scratch.path() / ".config");
    write_text(scratch.path() / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
    EXPECT_EQ(platform::desktop::pictures_dir(), scratch.path() / "Photos");
    // Read only when it is a regular file of a sane size: a pipe would block
    // the start, a device or a huge file never end.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    } not_read[] = {
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a file of a megabyte",
         [](const fs::path& f) { write_text(f, "XDG_PICTURES_DIR=\"$HOME/Photos\"\n" + std::string(1 << 20, '#')); }},
    };
    for (auto& c : not_read) {
        SCOPED_TRACE(c.what);
        // remove_all clears whatever the case before left, folders included, and takes away a link
        // without touching its target.
        fs::remove_all(scratch.path() / ".config" / "user-dirs.dirs");
        c.make(scratch.path() / ".config" / "user-dirs.dirs");
        // The huge file names Photos on its first line, so reading just its beginning would show
        // up here as the wrong folder.
        EXPECT_EQ(platform::desktop::pictures_dir(), scratch.path() / "Pictures");
    }
    // The environment belongs to the whole process, so later tests would otherwise see the scratch
    // paths.
    setenv("HOME", old_home.c_str(), 1);
    if (!old_config.empty()) setenv("XDG_CONFIG_HOME", old_config.c_str(), 1);
}

}  // namespace
