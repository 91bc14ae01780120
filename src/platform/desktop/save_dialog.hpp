// The file save dialog on the desktop: zenity, else kdialog, run without a
// shell on a worker thread while the screen keeps running. The chosen file
// is written atomically and the outcome posted as an event of its own.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/child_process.hpp"
#include "platform/desktop/save_jobs.hpp"
#include "platform/services.hpp"

namespace platform::desktop {

// A dialog program: its argument list, and the option that carries the
// suggested path as one argument (`name_option` + path). It prints the
// chosen path and exits 0, or exits non-zero when dismissed.
struct DialogProgram {
    std::vector<std::string> argv;
    std::string name_option;
};

// zenity, then kdialog.
std::vector<DialogProgram> default_dialog_programs();

class FileSaveDialog : public SaveDialog {
public:
    // `post` must be callable from any thread. The first program that can
    // be started is used. The suggested name is offered in `start_dir`
    // (default: the Pictures folder when it exists, else the home folder).
    explicit FileSaveDialog(Post post, std::vector<DialogProgram> programs = default_dialog_programs(),
                            std::optional<std::filesystem::path> start_dir = std::nullopt);
    // Closes a dialog still open; its save and any queued ones are dropped
    // unreported.
    ~FileSaveDialog() override;

    std::shared_ptr<SaveTarget> save(std::vector<std::uint8_t> bytes, const std::string& suggested_name) override;

private:
    SaveReport run(const std::vector<std::uint8_t>& bytes, const std::string& suggested_name);

    std::vector<DialogProgram> programs_;
    std::filesystem::path start_dir_;
    ChildProcess child_;  // the open dialog, on the worker thread
    SaveJobs jobs_;       // last: joined before the rest goes
};

}  // namespace platform::desktop
