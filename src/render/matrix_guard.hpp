// The context's matrix kept on entry and put back on exit, so that every
// early return leaves the caller's coordinates as they were.
#pragma once

#include <cairo.h>

#include "stage/geometry.hpp"

namespace render {

inline cairo_matrix_t to_cairo(const stage::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
inline stage::Matrix from_cairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

class MatrixGuard {
public:
    explicit MatrixGuard(cairo_t* cr) : cr_(cr) { cairo_get_matrix(cr_, &saved_); }
    // Also applies `m` after the kept matrix.
    MatrixGuard(cairo_t* cr, const stage::Matrix& m) : MatrixGuard(cr) {
        cairo_matrix_t c = to_cairo(m);
        cairo_transform(cr_, &c);
    }
    ~MatrixGuard() { cairo_set_matrix(cr_, &saved_); }
    MatrixGuard(const MatrixGuard&) = delete;
    MatrixGuard& operator=(const MatrixGuard&) = delete;

    const cairo_matrix_t& saved() const { return saved_; }

private:
    cairo_t* cr_;
    cairo_matrix_t saved_;
};

}  // namespace render
