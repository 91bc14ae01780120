// The window's picture, kept between frames so that a redraw paints only
// where something changed. Under SDL's software renderer the picture is the
// window's own surface, drawn in place and sent to the screen by the changed
// rectangles: one copy of the window's pixels, where a picture of our own
// and the renderer's texture beside it would make three (at 4x, 25 MiB
// each). Under another renderer (chosen by the environment), a cairo image
// whose changed pixels go to a streaming texture.
#pragma once

#include <string>
#include <vector>

#include "base/result.hpp"
#include "render/damage.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::desktop {

class WindowPixels {
public:
    WindowPixels(SDL_Window* window, SDL_Renderer* renderer);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // The window's size in pixels (at least 1 x 1).
    void size(int& w, int& h) const;
    // Makes the picture `w` x `h` if it is not, or if the window's surface
    // was made anew (a resize); true when its pixels are new, so that all
    // of them are to be drawn.
    bool fit(int w, int h);
    // What to draw into (RGB24); null when none could be made, with why.
    cairo_surface_t* canvas() const { return canvas_; }
    std::string why_none() const;
    // Puts the pixels of `rects` on the screen.
    base::Result<> show(const std::vector<render::PixelRect>& rects);
    // Puts the whole picture on the screen again (the window was exposed).
    base::Result<> present();

private:
    void release();
    bool direct_ok(SDL_Surface* s, int w, int h) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool software_ = false;           // the renderer draws on the window's surface
    SDL_Surface* surface_ = nullptr;  // the window's, drawn in place
    void* surface_pixels_ = nullptr;  // as they were when the canvas was made on them
    SDL_Texture* texture_ = nullptr;  // else the canvas's pixels go here
    cairo_surface_t* canvas_ = nullptr;
    int w_ = 0, h_ = 0;
};

}  // namespace platform::desktop
