/*
 * Passes events to the stage, holding those from other threads in a locked queue.
 */
#include "platform/desktop/inbox.hpp"

#include <SDL.h>

namespace platform::desktop {

void Inbox::post(std::function<void()> ev) {
    if (std::this_thread::get_id() == event_thread_) {
        stage_.post(std::move(ev));
        return;
    }
    {
        // Queued before the wake is pushed, so the woken loop finds it.
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(ev));
    }
    // Wakes the loop; SDL_PushEvent may be called from any thread.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

// Swapping keeps the lock short and the order intact; later posts wait for the next drain.
void Inbox::drain() {
    std::deque<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now.swap(waiting_);
    }
    for (auto& ev : now) stage_.post(std::move(ev));
}

}  // namespace platform::desktop
