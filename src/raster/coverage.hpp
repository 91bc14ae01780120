// Anti-aliased coverage of a polygon outline by exact area: each edge adds
// its signed height and the area to its right to the cells (pixels) it
// crosses, once per pixel row; a sweep along each row turns the cells into
// coverage, and the runs between cells into spans of one coverage.
// Where contours overlap (a stroke's sides near a sharp turn), a pixel's
// average winding overstates what it covers; in the rows where the caller
// says they may, only the edges between no winding and some count: the row
// is cut where its edges cross or end, and within each band the edges in
// order of x tell which those are.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/outline.hpp"

namespace raster {

class Coverage {
public:
    // Replaces `out` with the spans of `outline` inside `clip`, row by row
    // from the top, left to right within a row. By the non-zero rule, the
    // rows within `overlaps` (pairs of device y, top and bottom) are
    // covered once where contours overlap there (see below).
    void spans(const Outline& outline, FillRule rule, const PixelBox& clip, std::vector<Span>& out,
               const std::vector<double>* overlaps = nullptr);

private:
    void sweep_within(const Outline& outline, FillRule rule, const PixelBox& clip, std::vector<Span>& out,
                      const std::vector<double>* overlaps);
    // A straight piece of edge within one row, ya < yb.
    struct Piece {
        double xa, ya, xb, yb;
        int dir;  // +1 drawn downwards
        double mid;      // x in the band under way
        double run_u, run_v;  // the run of bands it bounds the shape in
        int run_sign;
        double x_at(double y) const { return xa + (xb - xa) * ((y - ya) / (yb - ya)); }
    };
    void overlapping_row(int row, std::vector<Piece>& pieces);
    void flush(int row, Piece& p);
    struct Cell {
        int x;
        double cover, area;
    };
    void edge(double x0, double y0, double x1, double y1);
    void inside(double x0, double y0, double x1, double y1);
    void row_piece(int row, double xa, double xb, double dy);
    void sweep(FillRule rule, std::vector<Span>& out);

    static constexpr std::size_t kKeptCells = 32;  // a row's reserve kept between fills
    std::vector<std::vector<Cell>> rows_;  // by row from clip_.y0; kept for their capacity
    std::vector<std::vector<Piece>> pieces_;  // of the rows with overlaps, likewise
    std::vector<unsigned char> overlapping_;  // by row: its pieces go to pieces_
    std::vector<double> cuts_;
    bool any_overlaps_ = false;
    PixelBox clip_;
    int top_ = 0, bottom_ = 0;  // rows touched: [top_, bottom_)
};

}  // namespace raster
