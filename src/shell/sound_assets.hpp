// The names the app creates its sounds by, which a pack's "sounds" must
// have; apart from the rest of the shell so that what writes the sounds
// depends on nothing else of the app.
#pragma once

namespace shell {

inline const char* kClickAsset = "clickingsound";
inline const char* kSaveCompleteAsset = "coin23";
inline const char* kMusicAsset = "superjump";

}  // namespace shell
