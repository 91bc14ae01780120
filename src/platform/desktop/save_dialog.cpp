/*
 * Asks the user for a place by running an external dialog program, then writes the bytes to the
 * path it prints. save() queues a job and hands back its target; run() does the job on the worker:
 * it cleans the name, starts the first program that will run, waits for the answer, checks it and
 * writes. Shutting down ends a job as a cancel, which is not posted.
 */
#include "platform/desktop/save_dialog.hpp"

#include <cstring>
#include <system_error>

#include "platform/desktop/save_file.hpp"
#include "platform/desktop/xdg_dirs.hpp"

namespace platform::desktop {

namespace fs = std::filesystem;

namespace {

// With no Pictures folder and HOME unset or empty the result is an empty path, and run() then
// offers the bare file name.
fs::path default_start_dir() {
    std::error_code ec;
    fs::path pictures = pictures_dir();
    if (!pictures.empty() && fs::is_directory(pictures, ec)) return pictures;
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return {};
}

// Only a plain file name is offered: never an option, a path or a hidden file.
std::string safe_name(const std::string& suggested) {
    std::string name = fs::path(suggested).filename().string();
    // With an empty start folder and an empty name option, as kdialog has, the name is an argument
    // of its own, so a leading '-' would be read as an option.
    if (name.empty() || name[0] == '.' || name[0] == '-') return "picture.png";
    return name;
}

// What the dialog printed: one absolute path of a file, or why not.
std::string check_choice(const std::string& path) {
    // run() has already cut the line ends at the tail, so a line break found here lies between two
    // paths or inside one.
    if (path.find('\n') != std::string::npos) return "the dialog gave more than one path";
    if (path.empty() || path[0] != '/') return "the dialog gave no absolute path: " + path;
    std::error_code ec;
    if (path.back() == '/' || fs::is_directory(path, ec)) return "not a file but a folder: " + path;
    return {};
}

}  // namespace

std::vector<DialogProgram> default_dialog_programs() {
    return {
        {{"zenity", "--file-selection", "--save", "--confirm-overwrite"}, "--filename="},
        {{"kdialog", "--getsavefilename"}, ""},
    };
}

FileSaveDialog::FileSaveDialog(Post post, std::vector<DialogProgram> programs, std::optional<fs::path> start_dir)
    : programs_(std::move(programs)),
      start_dir_(start_dir ? *start_dir : default_start_dir()),
      jobs_(std::move(post)) {}

FileSaveDialog::~FileSaveDialog() {
    // The order matters: closing first keeps the interrupted job from posting and makes queued
    // ones return early. Ending the child then frees a worker waiting on the dialog, so that the
    // join in the destructor of jobs_ can finish.
    jobs_.close();
    child_.terminate();
}

std::shared_ptr<SaveTarget> FileSaveDialog::save(std::vector<std::uint8_t> bytes, const std::string& suggested_name) {
    return jobs_.start(
        std::move(bytes), [this, suggested_name](const std::vector<std::uint8_t>& b) { return run(b, suggested_name); },
        "could not open the save dialog");
}

SaveReport FileSaveDialog::run(const std::vector<std::uint8_t>& bytes, const std::string& suggested_name) {
    if (jobs_.closing()) return {SaveOutcome::Cancel, "closing"};
    std::string name = safe_name(suggested_name);
    std::string offered = start_dir_.empty() ? name : (start_dir_ / name).string();

    std::string why;  // why no program could be started
    bool started = false;
    for (const auto& program : programs_) {
        if (program.argv.empty()) continue;
        std::vector<std::string> argv = program.argv;
        // For zenity, folder /home/u/Pictures and name a.png give the single argument
        // --filename=/home/u/Pictures/a.png, so spaces in the path need no quoting.
        argv.push_back(program.name_option + offered);
        int err = child_.start(argv);
        if (err == 0) {
            started = true;
            break;
        }
        if (err == ECANCELED) return {SaveOutcome::Cancel, "closing"};
        why += (why.empty() ? "" : "; ") + program.argv[0] + ": " + std::strerror(err);
    }
    if (!started)
        return {SaveOutcome::SecurityError,
                "no file save dialog program could be run (" + (why.empty() ? "none set" : why) + ")"};

    std::string chosen;
    int status = child_.finish(chosen);
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    if (status != 0 || chosen.empty()) return {SaveOutcome::Cancel, "the save dialog was dismissed"};
    if (std::string bad = check_choice(chosen); !bad.empty()) return {SaveOutcome::IoError, bad};

    fs::path path = chosen;
    std::error_code ec;
    // Saving over a link writes the file it points to (a dangling one is replaced).
    if (fs::is_symlink(path, ec) && fs::exists(path, ec)) {
        // The write moves a new file over the path, which would replace the link itself; the
        // resolved path keeps the link and changes its target.
        path = fs::canonical(path, ec);
        if (ec) return {SaveOutcome::IoError, ec.message() + ": " + chosen};
    }
    return write_replacing(path, bytes);
}

}  // namespace platform::desktop
