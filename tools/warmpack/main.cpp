// warmpack: writes the small pack that the web page loads while the real
// one is still on its way (src/host/web/warm.cpp embeds its bytes), so
// that the browser compiles the loader then. Its clip "spot", font "face"
// and sound "tick" are what warm.cpp requires of it. usage: warmpack OUT_FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "stage/pack_binary.hpp"

namespace {

// Every item kind the web pack reads without a picture file, paints of each
// form, a used symbol, a placed child and frame actions: each check and
// each reader branch that the real pack takes.
stage::Pack small_pack() {
    using namespace stage;
    Pack p;
    p.root = "root";
    p.fonts["face"] = "fonts/face.ttf";
    p.sounds["tick"] = "sounds/tick.mp3";

    Symbol& dot = p.symbols["dot"];
    dot.name = "dot";
    dot.frames.resize(1);
    DrawItem ring;
    ring.kind = ItemKind::Ellipse;
    ring.w = ring.h = 10;
    ring.paint.gradient = Gradient{true, 5, 5, 0, 0, 5, {{0, {255, 0, 0, 255}}, {1, {0, 0, 255, 128}}}};
    dot.frames[0].items.push_back(ring);

    Symbol& root = p.symbols["root"];
    root.name = "root";
    root.frames.resize(2);
    auto& items = root.frames[0].items;
    DrawItem box;
    box.kind = ItemKind::Rect;
    box.w = 20, box.h = 12.5;
    box.paint.fill = Color{10, 20, 30, 255};
    items.push_back(box);
    box.kind = ItemKind::RoundRect;
    box.radius = 3;
    box.paint.stroke = Color{};
    box.paint.stroke_width = 1.5;
    items.push_back(box);
    DrawItem line;
    line.kind = ItemKind::Path;
    line.path.cmds = {{PathOp::Move, {{1, 1}}},
                      {PathOp::Line, {{10.25, 1}}},
                      {PathOp::Cubic, {{10, 5}, {5, 10}, {1.0 / 3, 10}}},
                      {PathOp::Close, {}}};
    line.paint.gradient = Gradient{false, 0, 0, 10, 10, 0, {{0.5, {1, 2, 3, 4}}}};
    items.push_back(line);
    DrawItem words;
    words.kind = ItemKind::Text;
    words.text = "a line\nand another";
    words.font = "face";
    words.align = TextAlign::Center;
    items.push_back(words);
    DrawItem art;
    art.kind = ItemKind::Use;
    art.symbol = "dot";
    art.transform = Matrix::place(2, 3, 1.5, 1.5, 30);
    items.push_back(art);
    root.frames[1].action = {ActionKind::GotoStop, 1};

    // A symbol drawn through two levels of `use`, met twice: the bounds'
    // memo both ways.
    Symbol& pair = p.symbols["pair"];
    pair.name = "pair";
    pair.frames.resize(1);
    art.transform = Matrix::translate(12, 0);
    pair.frames[0].items.assign(2, art);
    art.symbol = "pair";
    items.push_back(art);
    items.push_back(art);

    Placement spot;
    spot.name = "spot";
    spot.symbol = "dot";
    spot.from = 1, spot.to = 2;
    spot.transform = Matrix::place(40, 20, 1, 1, 45);
    spot.label = "A spot";
    root.children.push_back(spot);
    // Enough children, and of names given twice, that sorting them takes
    // the general path, as on the real pack's screens.
    for (int i = 0; i < 40; ++i) {
        Placement more = spot;
        more.name = "spot" + std::to_string(i % 20);
        more.from = more.to = 1 + i / 20;
        more.label.clear();
        root.children.push_back(more);
    }
    // As many symbols as make the tables grow.
    for (int i = 0; i < 40; ++i) {
        Symbol& s = p.symbols["empty" + std::to_string(i)];
        s.name = "empty" + std::to_string(i);
        s.frames.resize(1);
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: warmpack OUT_FILE\n");
        return 2;
    }
    const std::string bytes = stage::write_pack_binary(small_pack());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "warmpack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
