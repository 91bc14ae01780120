// The stage: owns the root clip, runs displayed frames, queues events and
// delivers taps by hit-testing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/clip.hpp"
#include "stage/content.hpp"

namespace stage {

// What a per-frame listener reads. One that reads only the display tree
// (frames, visibility, cues, playing flags) does the same on the same tree,
// so a frame may be skipped once it has found nothing to do; any other runs
// on every frame.
enum class ListenerReads { Anything, TreeOnly };

struct FrameListener {
    std::string name;
    std::function<void()> fn;
    ListenerReads reads = ListenerReads::Anything;
};

class Stage {
public:
    explicit Stage(const Pack& pack);
    ~Stage();

    const Pack& pack() const { return pack_; }
    Clip& root() { return *root_; }
    const Clip& root() const { return *root_; }

    // Steps 1 to 3 of one displayed frame: advance playing clips, run the
    // per-frame listeners, deliver the queued events. Drawing is the caller's.
    void tick();

    // Queue an event for step 3 of the next frame (or of the frame under way).
    void post(std::function<void()> event);
    // Delivers every queued event now, each to its end, in order.
    void deliver_queued();

    void add_frame_listener(std::string name, std::function<void()> fn, ListenerReads reads = ListenerReads::Anything);
    const std::vector<FrameListener>& frame_listeners() const { return frame_listeners_; }

    // The deepest visible clip whose own drawing covers the stage point.
    Clip* hit_test(Point p) const;
    // Where a finger's touch at `p` goes: the deepest clip hit, when it or
    // an ancestor listens for taps; otherwise the visible listening clip
    // whose bounds lie nearest, if within `slop`; otherwise the clip hit.
    Clip* touch_target(Point p, double slop) const;
    // Runs the target's tap listeners, then each ancestor's.
    void dispatch_tap(Clip* target);

    // Stage-space bounds of a clip's own drawing and its visible children.
    // Hidden clips count too when `include_hidden` (for finding where a
    // hidden control lies).
    Rect bounds(const Clip& clip, bool include_hidden = false) const;

    // Whether a tick now could change anything: a clip plays, an event
    // waits, or a per-frame listener has work (it reads more than the tree,
    // or the tree changed since the listeners last found nothing to do).
    // A host may skip the frames of an idle stage: they would change nothing.
    bool busy() const;

    // Increases whenever something that is drawn changes.
    std::uint64_t revision() const { return revision_; }
    void touch() {
        ++revision_;
        ++changes_;
    }
    // Something of the tree changed that is not drawn (a playing flag, a cue).
    void changed() { ++changes_; }

    // Clip pointers resolved from a dotted path ("bg.bgbackground", "root").
    Clip* find(const std::string& path);

private:
    friend class Clip;
    void retire(std::unique_ptr<Clip> clip);  // freed after the event under way
    void collect();
    void register_playing(Clip* c);
    void compact_playing();

    const Pack& pack_;
    std::unique_ptr<Clip> root_;
    std::deque<std::function<void()>> queue_;
    std::vector<FrameListener> frame_listeners_;
    std::vector<Clip*> playing_;
    std::vector<std::unique_ptr<Clip>> graveyard_;
    std::uint64_t revision_ = 1;
    std::uint64_t changes_ = 1;  // every change of the tree, drawn or not
    std::uint64_t settled_ = 0;  // changes_ when the listeners last changed nothing
    bool every_frame_ = false;   // a listener reads more than the tree
    int delivering_ = 0;
};

}  // namespace stage
