// The standard pack's sounds as the desktop mixer decodes them: every one
// opens, and the music comes out exactly one loop long, so the encoder's
// delay and padding were trimmed and the loop point does not stutter, and
// in stereo, its two sides apart.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "shell/sounds.hpp"
#include "stage/loader.hpp"
#include "shell/reach.hpp"

namespace {

TEST(PackSounds, TheMixerDecodesEachAndTheLoopKeepsItsLength) {
    auto res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    ASSERT_TRUE(res.ok()) << res.message();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const auto& [asset, file] : res.pack->sounds) {
        auto path = std::filesystem::path(AVATAR_PACK_DIR) / file;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        ASSERT_NE(c, nullptr) << path << ": " << Mix_GetError();
        // 48 s at 44.1 kHz, two 16-bit channels.
        if (asset == shell::kMusicAsset) {
            EXPECT_EQ(c->alen / 4, 48u * 44100u) << "the loop gained or lost samples";
            const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
            const std::size_t n = c->alen / 2;
            std::size_t apart = 0;
            for (std::size_t i = 0; i + 1 < n; i += 2) apart += std::abs(s[i] - s[i + 1]) > 64;
            EXPECT_GT(apart, n / 2 / 4) << "the sides are one signal";
            // Round the loop point each side steps no further than it does inside.
            for (std::size_t side : {0, 1}) {
                int worst = 0;
                for (std::size_t i = side + 2; i < n; i += 2) worst = std::max(worst, std::abs(s[i] - s[i - 2]));
                EXPECT_LE(std::abs(s[side] - s[n - 2 + side]), worst) << "side " << side;
            }
        }
        Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
