/*
 * Keeps one cairo canvas and gets it onto the screen by one of two paths: drawn straight into the
 * window's surface, or copied through a streaming texture. A set surface_ marks the first path in
 * show and present. fit must run before drawing and before show, as it makes the canvas; show
 * sends the given rectangles, while present puts up the whole picture again.
 */
#include "platform/desktop/window_pixels.hpp"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace platform::desktop {

WindowPixels::WindowPixels(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                std::strcmp(info.name, "software") == 0;
}

WindowPixels::~WindowPixels() { release(); }

// The canvas goes first, as it may point into the surface's pixels. The surface belongs to the
// window, so it is forgotten here and not freed.
void WindowPixels::release() {
    if (canvas_) cairo_surface_destroy(canvas_);
    if (texture_) SDL_DestroyTexture(texture_);
    canvas_ = nullptr, texture_ = nullptr, surface_ = nullptr, surface_pixels_ = nullptr;
    w_ = h_ = 0;
}

void WindowPixels::size(int& w, int& h) const {
    w = h = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        SDL_GetWindowSize(window_, &w, &h);
    // At least 1 by 1, so that no canvas or texture is asked for with an empty size.
    w = std::max(w, 1), h = std::max(h, 1);
}

// The window's surface is drawn in place when cairo reads its pixels as
// they are (32-bit, red, green, blue from the top byte down) and it needs
// no lock.
bool WindowPixels::direct_ok(SDL_Surface* s, int w, int h) const {
    return s && s->w == w && s->h == h && s->pixels && s->format && s->format->BytesPerPixel == 4 &&
           s->format->Rmask == 0xFF0000 && s->format->Gmask == 0xFF00 && s->format->Bmask == 0xFF && !SDL_MUSTLOCK(s) &&
           s->pitch == cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
}

// True means the canvas was replaced and its old picture is gone, or that making one failed; then
// canvas_ is null, show gives the reason, and the next call tries again.
bool WindowPixels::fit(int w, int h) {
    if (software_) {
        // A resize makes the window's surface anew (the old one is freed).
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        // The pixel pointer is compared too, because the canvas draws through it.
        if (canvas_ && surface_ && s == surface_ && s->pixels == surface_pixels_ && w == w_ && h == h_) return false;
        release();
        if (direct_ok(s, w, h)) {
            canvas_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24, w,
                                                          h, s->pitch);
            if (cairo_surface_status(canvas_) == CAIRO_STATUS_SUCCESS) {
                surface_ = s, surface_pixels_ = s->pixels, w_ = w, h_ = h;
                return true;
            }
            cairo_surface_destroy(canvas_);
            canvas_ = nullptr;
        }
        // A surface of another form: through the renderer, as below.
        software_ = false;
    }
    if (canvas_ && texture_ && w == w_ && h == h_) return false;
    release();
    // Both formats hold a pixel as one 32-bit word with red, green and blue in the same places, so
    // rows are copied unconverted.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return true;
    canvas_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(canvas_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(canvas_);
        canvas_ = nullptr;
    }
    w_ = w, h_ = h;
    return true;
}

std::string WindowPixels::why_none() const {
    // SDL's error is given only here: with a texture at hand, it was cairo that failed.
    if (!surface_ && !texture_) return std::string("no texture to draw into: ") + SDL_GetError();
    return "cannot make the window's picture";
}

base::Result<> WindowPixels::show(const std::vector<render::PixelRect>& rects) {
    if (!canvas_) return base::fail(why_none());
    // Cairo may hold back drawing; the pixels are read outside it from here on.
    cairo_surface_flush(canvas_);
    if (surface_) {
        std::vector<SDL_Rect> sr;
        sr.reserve(rects.size());
        for (const auto& r : rects) sr.push_back({r.x, r.y, r.w, r.h});
        if (SDL_UpdateWindowSurfaceRects(window_, sr.data(), int(sr.size())) != 0)
            return base::fail(std::string("cannot show the frame: ") + SDL_GetError());
        return base::done();
    }
    const unsigned char* px = cairo_image_surface_get_data(canvas_);
    const int stride = cairo_image_surface_get_stride(canvas_);
    for (const auto& r : rects) {
        SDL_Rect sr{r.x, r.y, r.w, r.h};
        // Starts at the rectangle's first pixel but steps by the canvas's full stride: x 10, y 2
        // with stride 400 begins at byte 840.
        if (SDL_UpdateTexture(texture_, &sr, px + std::size_t(r.y) * stride + std::size_t(r.x) * 4, stride) != 0)
            return base::fail(std::string("cannot update the window's texture: ") + SDL_GetError());
    }
    return present();
}

base::Result<> WindowPixels::present() {
    if (surface_) {
        if (SDL_UpdateWindowSurface(window_) != 0)
            return base::fail(std::string("cannot show the frame: ") + SDL_GetError());
        return base::done();
    }
    if (!texture_) return base::fail(why_none());
    if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0)
        return base::fail(std::string("cannot show the frame: ") + SDL_GetError());
    SDL_RenderPresent(renderer_);
    return base::done();
}

}  // namespace platform::desktop
