// Anti-aliased coverage of a polygon outline by exact area, row by row from
// the top: the edges reaching a pixel row add their signed height and the
// area to their right to the cells (pixels) they cross, in a row-wide
// accumulation buffer; a running sum along the row turns the cells into
// coverage, and the runs between cells into spans of one coverage. An
// edge is visited in the rows it spans and the cells it crosses, nothing
// else: the work is the outline's length in pixels, whatever crosses what.
// Where contours overlap (a stroke's sides near a sharp turn), a pixel's
// average winding overstates what it covers; in the rows where the caller
// says they may, only the edges between no winding and some count: where
// the row's edges are few and cross little, exactly (the row is cut where
// its edges cross or end, and within each band the edges in order of x
// tell which those are); else on a fixed number of lines across the row,
// each exact along x (a sort of the row's edges each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/outline.hpp"

namespace raster {

class Coverage {
public:
    // Replaces `out` with the spans of `outline` inside `bounds`, row by row
    // from the top, left to right within a row. By the non-zero rule, the
    // rows within `overlaps` (pairs of device y, top and bottom) are
    // covered once where contours overlap there (see above). False, with
    // `out` empty, past the budget (raster/budget.hpp): more than
    // kMostOutlinePoints, or more than kMostCells visited.
    bool spans(const Outline& outline, FillRule rule, const PixelBox& bounds, std::vector<Span>& out,
               const std::vector<double>* overlaps = nullptr);

private:
    // An edge's part within the clip's rows and not right of it, y0 < y1.
    struct Line {
        double x0, y0, x1, y1, dxdy;
        int first, last;  // the rows it reaches
        int dir;          // +1 drawn downwards
    };
    // A straight piece of edge within one row, ya < yb.
    struct Piece {
        double xa, ya, xb, yb;
        int dir;
        double mid;           // x in the band under way
        double run_u, run_v;  // the run of bands it bounds the shape in
        int run_sign;
        double x_at(double y) const { return xa + (xb - xa) * ((y - ya) / (yb - ya)); }
    };
    struct Crossing {
        double x;
        int dir;
    };
    bool sweep_within(const Outline& outline, FillRule rule, const PixelBox& clip, std::vector<Span>& out,
                      const std::vector<double>* overlaps);
    void edge(double x0, double y0, double x1, double y1);
    void inside(double x0, double y0, double x1, double y1);
    void order_lines();
    void row(int r);
    // False, with nothing added, when the row is better sampled.
    bool overlapping_row(int row, std::vector<Piece>& pieces);
    void sampled_row(int row, const std::vector<Piece>& pieces);
    void flush(int row, Piece& p);
    void row_piece(double xa, double xb, double dy);
    void add(int x, double cover, double area);
    void touch(int a, int b);
    void sweep_row(int y, FillRule rule, std::vector<Span>& out);
    void clear_row();

    // The lines, and their indices in order of first row (each row's in
    // outline order); those reaching the row under way, in outline order.
    std::vector<Line> lines_;
    std::vector<std::uint32_t> by_row_, row_start_, active_, next_active_;
    // The row under way, by column from clip_.x0: what its cells hold, and
    // which they are.
    struct Cell {
        double cover = 0, area = 0;
    };
    std::vector<Cell> cells_in_row_;
    std::vector<std::uint64_t> touched_;
    int lo_word_ = 0, hi_word_ = -1;  // the touched words' range
    std::vector<Piece> pieces_;       // of an overlapping row
    std::vector<unsigned char> overlapping_;
    std::vector<double> cuts_;
    std::vector<Crossing> crossings_;
    bool any_overlaps_ = false;
    std::size_t cells_ = 0;  // this fill's work so far
    PixelBox clip_;
    int top_ = 0, bottom_ = 0;  // rows the lines reach: [top_, bottom_)
};

}  // namespace raster
