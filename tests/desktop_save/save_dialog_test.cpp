// The file save dialog with a fake dialog program (a script that prints the
// chosen path): each way a dialog can end gives its outcome, posted as an
// event of its own; the chosen file is written whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/desktop/save_dialog.hpp"
#include "support.hpp"

namespace {

using platform::SaveOutcome;
using platform::desktop::DialogProgram;
using platform::desktop::FileSaveDialog;
using namespace save_test;

// Drives the save dialog end to end with shell scripts in place of a real dialog program. A test
// hands the dialog a script that prints a path or exits, starts a save, then runs the one posted
// event by hand and checks both the report and what is left on disk. Scripts and their recorded
// arguments sit beside the chosen folder, not in it, so a listing of that folder shows only what
// the test and the save put there. Listeners are attached after the save has started, which works
// because the outcome waits in the queue until the test runs it.
const std::vector<std::uint8_t> kBytes = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, or the loop would never end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

class SaveDialogTest : public ::testing::Test {
protected:
    // A dialog program that records its arguments and runs `body`, where
    // @DIR@ stands for the scratch folder.
    DialogProgram fake(const std::string& body, const std::string& name = "dialog") {
        fs::path script = scratch.path() / (name + ".sh");
        // The redirection recreates the arguments file on each run, before the body starts, so it
        // holds the last run's arguments and its existence shows that the script is running. Each
        // argument gets its own line.
        write_text(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args_file().string() + "'\n" +
                               replace_all(body, "@DIR@", dir().string()) + "\n");
        chmod(script.c_str(), 0755);
        // The command with its fixed arguments, then the prefix joined to the offered path: the
        // script receives `--fixed` and `--filename=<dir>/123.png`.
        return {{script.string(), "--fixed"}, "--filename="};
    }
    fs::path dir() const { return scratch.path() / "place"; }
    fs::path args_file() const { return scratch.path() / "args"; }

    // Returns an empty report when no outcome came, so a caller's checks fail instead of reading
    // past the end of the list.
    platform::SaveReport save(FileSaveDialog& d, const std::string& name = "123.png") {
        auto target = d.save(kBytes, name);
        Outcomes outcomes;
        outcomes.listen(*target);
        EXPECT_TRUE(outcomes.got.empty()) << "reported within save()";
        EXPECT_TRUE(events.run_next()) << "no outcome was posted";
        EXPECT_EQ(outcomes.got.size(), 1u);
        return outcomes.got.empty() ? platform::SaveReport{} : outcomes.got[0];
    }
    void SetUp() override { fs::create_directories(dir()); }

    // Everything in the place the dialog chose, so no temporary file hides.
    std::vector<std::string> left_in_place() { return names_in(dir()); }

    Events events;
    ScratchDir scratch;
};

TEST_F(SaveDialogTest, EachWayTheDialogEndsGivesItsOutcome) {
    struct Case {
        const char* what;
        const char* body;
        SaveOutcome kind;
        // Sorted by name, since the folder listing it is compared with is sorted.
        std::vector<std::string> files_after;  // in the chosen place
    };
    // The exit status outranks the output: a path printed before `exit 1` still counts as a
    // dismissal.
    const Case cases[] = {
        {"dismissed", "exit 1", SaveOutcome::Cancel, {"old.png"}},
        {"dismissed after printing", "echo @DIR@/new.png; exit 1", SaveOutcome::Cancel, {"old.png"}},
        {"nothing chosen", "exit 0", SaveOutcome::Cancel, {"old.png"}},
        {"a new file", "echo @DIR@/new.png", SaveOutcome::Complete, {"new.png", "old.png"}},
        {"over a file, as confirmed", "echo @DIR@/old.png", SaveOutcome::Complete, {"old.png"}},
        {"a folder that is not there", "echo @DIR@/nope/x.png", SaveOutcome::IoError, {"old.png"}},
        {"a folder itself", "echo @DIR@", SaveOutcome::IoError, {"old.png"}},
        {"a relative path", "echo x.png", SaveOutcome::IoError, {"old.png"}},
        {"two paths", "echo @DIR@/a.png; echo @DIR@/b.png", SaveOutcome::IoError, {"old.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew each round, because the overwriting case leaves the picture's bytes in it.
        write_text(dir() / "old.png", "old");
        FileSaveDialog dialog(events.poster(), {fake(c.body)}, dir());
        auto report = save(dialog);
        EXPECT_EQ(outcome_name(report.kind), std::string(outcome_name(c.kind))) << report.text;
        EXPECT_FALSE(report.text.empty());
        EXPECT_EQ(left_in_place(), c.files_after);
        if (c.kind == SaveOutcome::Complete) {
            // The path starts at the first slash, so "saved /a/new.png" gives "/a/new.png".
            fs::path chosen = report.text.substr(report.text.find('/'));
            EXPECT_EQ(report.text, "saved " + chosen.string());
            EXPECT_EQ(read_bytes(chosen), kBytes);
        } else {
            auto old = read_bytes(dir() / "old.png");
            EXPECT_EQ(std::string(old.begin(), old.end()), "old") << "a failed save touched a file";
        }
        // Keeps one case's file out of the next case's listing; removing a file that is not there
        // is no error.
        fs::remove(dir() / "new.png");
    }
}

TEST_F(SaveDialogTest, OffersTheSuggestedNameInTheStartFolderAsOneArgument) {
    struct Case {
        const char* suggested;
        const char* offered;
    };
    // Folders are cut from the suggestion, a leading dash or dot gives way to a stock name, and
    // spaces or shell characters pass through unchanged.
    const Case cases[] = {
        {"123.png", "123.png"},
        {"sub/dir/7.png", "7.png"},
        {"-rf.png", "picture.png"},
        {".hidden.png", "picture.png"},
        {"a name; $(touch x).png", "a name; $(touch x).png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        FileSaveDialog dialog(events.poster(), {fake("exit 1")}, dir());
        save(dialog, c.suggested);
        auto args = read_bytes(args_file());
        // Compares the whole file, so a name split at its spaces would show up as extra lines.
        EXPECT_EQ(std::string(args.begin(), args.end()), "--fixed\n--filename=" + (dir() / c.offered).string() + "\n");
    }
    EXPECT_FALSE(fs::exists(scratch.path() / "x")) << "something ran a shell";
}

TEST_F(SaveDialogTest, NoDialogProgramIsASecurityErrorThatSaysWhy) {
    // One program is given by absolute path and one by bare name, and the report has to mention
    // the latter.
    FileSaveDialog dialog(events.poster(), {{{"/nonexistent/zenity"}, "--filename="}, {{"no-such-kdialog-here"}, ""}},
                          dir());
    auto report = save(dialog);
    EXPECT_EQ(report.kind, SaveOutcome::SecurityError);
    EXPECT_NE(report.text.find("no file save dialog"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("no-such-kdialog-here"), std::string::npos) << report.text;
}

TEST_F(SaveDialogTest, TheNextProgramIsTriedWhenOneIsMissing) {
    FileSaveDialog dialog(events.poster(), {{{"/nonexistent/zenity"}, "--filename="}, fake("echo @DIR@/second.png")},
                          dir());
    auto report = save(dialog);
    EXPECT_EQ(report.kind, SaveOutcome::Complete) << report.text;
    EXPECT_EQ(read_bytes(dir() / "second.png"), kBytes);
}

TEST_F(SaveDialogTest, AReadOnlyPlaceIsASecurityError) {
    std::optional<TmpfsMount> ro;
    // Root ignores permission bits, so only a read-only mount can refuse it; other users get a
    // folder without write permission.
    if (geteuid() == 0) {
        ro.emplace(dir(), MS_RDONLY, "size=64k");
        if (!ro->ok()) GTEST_SKIP() << "running as root without a way to mount a read-only folder";
    } else {
        chmod(dir().c_str(), 0555);
    }
    FileSaveDialog dialog(events.poster(), {fake("echo @DIR@/x.png")}, dir());
    auto report = save(dialog);
    EXPECT_EQ(report.kind, SaveOutcome::SecurityError) << report.text;
    EXPECT_TRUE(left_in_place().empty());
}

TEST_F(SaveDialogTest, AFullDiskIsAnIoErrorAndLeavesNoTemporaryFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tiny tmpfs";
    TmpfsMount tiny(dir(), 0, "size=64k");
    if (!tiny.ok()) GTEST_SKIP() << "tmpfs could not be mounted";
    // Written after the mount, which would otherwise hide it.
    write_text(dir() / "old.png", "old");
    FileSaveDialog dialog(events.poster(), {fake("echo @DIR@/old.png")}, dir());
    // 256 KiB is four times what the 64 KiB mount holds, so the write must run out of space.
    auto target = dialog.save(std::vector<std::uint8_t>(256 * 1024, 7), "1.png");
    Outcomes outcomes;
    outcomes.listen(*target);
    ASSERT_TRUE(events.run_next());
    ASSERT_EQ(outcomes.got.size(), 1u);
    EXPECT_EQ(outcomes.got[0].kind, SaveOutcome::IoError);
    EXPECT_NE(outcomes.got[0].text.find("No space left on device"), std::string::npos) << outcomes.got[0].text;
    EXPECT_EQ(left_in_place(), std::vector<std::string>{"old.png"});
    EXPECT_EQ(fs::file_size(dir() / "old.png"), 3u) << "the old file must survive a failed save";
}

TEST_F(SaveDialogTest, ADeviceIsNeverReplaced) {
    FileSaveDialog dialog(events.poster(), {fake("echo /dev/full")}, dir());
    auto report = save(dialog);
    EXPECT_EQ(report.kind, SaveOutcome::IoError) << report.text;
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    // Still a character device: a save that renamed a finished file over the path would have left
    // a regular file here.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(SaveDialogTest, TheEventThreadRunsOnWhileTheDialogIsOpen) {
    // The fake dialog stays open until the test says the user has chosen.
    fs::path go = scratch.path() / "go";
    FileSaveDialog dialog(events.poster(),
                          {fake("while [ ! -e '" + go.string() + "' ]; do sleep 0.01; done\necho @DIR@/late.png")},
                          dir());
    auto target = dialog.save(kBytes, "1.png");
    Outcomes outcomes;
    outcomes.listen(*target);
    // Holds whatever the timing, since the script cannot finish before `go` exists.
    EXPECT_EQ(events.waiting(), 0u) << "save() returned while the dialog is still open";
    write_text(go, "");
    ASSERT_TRUE(events.run_next());
    ASSERT_EQ(outcomes.got.size(), 1u);
    EXPECT_EQ(outcomes.got[0].kind, SaveOutcome::Complete) << outcomes.got[0].text;
}

TEST_F(SaveDialogTest, ClosingWithADialogOpenEndsItAndReportsNothing) {
    // Weak, so that the test itself does not keep the target alive.
    std::weak_ptr<platform::SaveTarget> target;
    {
        // The script waits on a child that sleeps ten minutes, so closing must end it rather than
        // wait for it.
        FileSaveDialog dialog(events.poster(), {fake("sleep 600 & wait")}, dir());
        target = dialog.save(kBytes, "1.png");
        // Wait until the dialog has really started.
        for (int i = 0; i < 2000 && !fs::exists(args_file()); ++i) usleep(5000);
        ASSERT_TRUE(fs::exists(args_file()));
    }
    EXPECT_EQ(events.waiting(), 0u);
    EXPECT_TRUE(target.expired()) << "the target was released";
    EXPECT_TRUE(left_in_place().empty());
}

}  // namespace
