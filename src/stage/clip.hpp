// A clip: a live instance of a symbol in the display tree. Frames count from
// 1. Children exist while the parent's current frame lies in their span and
// keep their identity across it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stage/content.hpp"

namespace stage {

class Clip;
class Stage;

struct TapEvent {
    Clip* target = nullptr;   // the deepest clip hit; the same while bubbling
    Clip* current = nullptr;  // the clip whose listener runs now
};

using TapHandler = std::function<void(const TapEvent&)>;

struct TapListener {
    std::string name;  // the handler's name, for tools that list wiring
    TapHandler fn;
};

class Clip {
public:
    Clip(Stage& stage, const Symbol& symbol, std::string name, const Matrix& transform, Clip* parent);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    const std::string& name() const { return name_; }
    // The plain name its placement gives it for people; empty for artwork.
    const std::string& label() const { return label_; }
    Clip* parent() const { return parent_; }
    const Symbol& symbol() const { return *symbol_; }
    Stage& stage() const { return stage_; }

    int current_frame() const { return current_; }
    int total_frames() const { return symbol_->frame_count(); }
    bool playing() const { return playing_; }
    const FrameDef& frame_def() const { return symbol_->frames[current_ - 1]; }

    void goto_and_stop(int frame);
    void goto_and_play(int frame);
    void stop();
    void play();

    bool visible() const { return visible_; }
    void set_visible(bool v);
    bool cue() const { return cue_; }
    void set_cue(bool v);

    // The live child with that instance name, or nullptr.
    Clip* child(std::string_view name) const;
    // Live children in stacking order (bottom first).
    const std::vector<Clip*>& children() const { return live_; }

    const Matrix& transform() const { return transform_; }
    // Moves the clip on its parent, for the screen's arrangement; the
    // placement's own transform comes back with reset_transform().
    void set_transform(const Matrix& m);
    void reset_transform() { set_transform(placed_); }
    Matrix to_stage() const;  // local -> stage coordinates

    void add_tap_listener(std::string handler_name, TapHandler fn);
    const std::vector<TapListener>& tap_listeners() const { return listeners_; }

    // An app script run each time the clip enters that frame, after the
    // content's own frame action.
    void set_frame_script(int frame, std::function<void()> script);

    // Dotted path from the root ("bg.bgbackground"); "root" for the root.
    std::string path() const;

    // Runs the current frame's action and scripts as if just entered
    // (the app starts the root this way once its scripts are attached).
    void enter_current();

    // Called by the stage for one displayed frame.
    void advance();
    // False once the clip has left its parent's span.
    bool alive() const { return alive_; }

private:
    friend class Stage;
    void enter(int frame);
    void sync_children();
    void run_action(int frame);
    void mark_retired();
    void set_playing(bool p);

    Stage& stage_;
    const Symbol* symbol_;
    std::string name_;
    std::string label_;
    Matrix transform_;
    Matrix placed_;
    Clip* parent_;
    int current_ = 1;
    bool playing_ = false;
    bool visible_ = true;
    bool cue_ = false;
    bool alive_ = true;
    int depth_guard_ = 0;
    bool listed_playing_ = false;
    std::vector<std::unique_ptr<Clip>> slots_;  // one per placement
    std::vector<Clip*> live_;
    std::vector<TapListener> listeners_;
    std::vector<std::pair<int, std::function<void()>>> scripts_;
};

}  // namespace stage
