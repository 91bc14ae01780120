// The browser side of the web services, written in JavaScript (library.js,
// runtime.js). Strings are UTF-8, arrays are pointers into wasm memory that
// the JS side copies or reads before it returns.
#pragma once

#include <cstdint>

extern "C" {

// Drawing. Items are defined once by id, then drawn by id under a matrix.
// A shape: path commands and paint numbers (draw_codes.hpp).
void avatar_define_shape(int id, const double* path, int path_len, const double* paint, int paint_len);
// A text: its lines joined by '\n', the face's file, and `style` as
// [size, r g b a, then x and baseline of each line].
void avatar_define_text(int id, const char* lines, const char* face, const double* style, int line_count);
// A picture stretched over `box` [x y w h].
void avatar_define_image(int id, const char* file, const double* box);
// The face's measures the draw walk lays text out with: `out` gets
// [ascent, descent], both away from the baseline.
void avatar_font_extents(const char* face, double size, double* out);
double avatar_text_advance(const char* face, double size, const char* text);
// The screen: `frame` is [bars r g b, stage r g b, x y w h] in canvas pixels.
void avatar_draw_screen(const double* frame, const double* list, int list_len);
// Over the screen: a white card (x, y, w, h, corner radius, edge width in
// canvas pixels) with the list drawn inside it.
void avatar_draw_card(const double* card, const double* list, int list_len);
// Composites over a picture's straight RGBA bytes, in place.
int avatar_draw_bitmap(std::uint8_t* rgba, int width, int height, const double* list, int list_len);
// PNG bytes of a picture's straight RGBA bytes, malloc'd for the caller;
// null when it cannot.
std::uint8_t* avatar_encode_png(const std::uint8_t* rgba, int width, int height, int* out_len);

// Application.
void avatar_keep_awake();
void avatar_exit();
void avatar_log(const char* line);
// A span of the page's clock (performance.now() milliseconds) for its
// performance timeline, where benchmarks read it.
void avatar_measure(const char* name, double start, double end);

// Sound: ids from 1; a channel id of 0 is no channel.
int avatar_sound_create(const char* asset, const char* file);
int avatar_sound_play(int sound, double start_ms, int loops);
void avatar_channel_stop(int channel);

// Adverts, by view id.
void avatar_advert_rect(int view, double x, double y, double w, double h);
void avatar_advert_load(int view, const char* url);
void avatar_advert_show(int view, int shown);
void avatar_advert_drop(int view);

void avatar_open_url(const char* url, const char* window);

// Saving: the outcome comes back through web_save_outcome.
void avatar_save_file(int request, const std::uint8_t* bytes, int len, const char* name);

// The page asks for frames again: something came for the next one.
void avatar_wake();

// Where the stage lies on the page, in CSS pixels (stage point p shows at
// p * scale + (x, y)), and the advert strip's own placement the same way.
void avatar_stage_placed(double x, double y, double scale, double strip_x, double strip_y, double strip_scale);

// The keyboard and screen readers: the controls of the screen as JSON for
// the page's mirror, and a line to read out.
void avatar_controls(const char* json);
void avatar_announce(const char* text);
}
