// The save button: capture the picture, hand it to the gallery or a file
// save dialog, and return to idle when the save reports its outcome.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/root.hpp"

namespace exporting {

using shell::Clip;

// The clips of the dress-up screen that a save shows and hides, spelled
// once for the save and for the list the validator checks.
inline const char* kSaveButton = "saveavi";
inline const char* kPictureArea = "space";
inline const char* kSavingBanner = "saving";

void saveaviclick(shell::Root& r, const stage::TapEvent& e);
void createJPG(shell::Root& r, Clip* clip);
void configureListeners(shell::Root& r, platform::SaveTarget& target);

void cancelHandler(shell::Root& r, const platform::SaveReport& report);
void completeHandler(shell::Root& r, const platform::SaveReport& report);
void ioErrorHandler(shell::Root& r, const platform::SaveReport& report);
void securityErrorHandler(shell::Root& r, const platform::SaveReport& report);

// A fraction in [0, 1) times 1000000, rounded half up.
std::int64_t random_number(double fraction);
// "7.png" for 7.
std::string suggested_name(double randomnum);

}  // namespace exporting
