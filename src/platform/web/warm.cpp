#include "platform/web/warm.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/pack_binary.hpp"

namespace platform::web {

namespace {

namespace fs = std::filesystem;

const char* const kWarmDir = "/warm-up";

void write_file(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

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
        Symbol& s = p.symbols["dot" + std::to_string(i)];
        s.name = "dot" + std::to_string(i);
        s.frames = dot.frames;
    }
    return p;
}

stage::Requirements small_reaches() {
    stage::Requirements r(3);
    r[0].kind = stage::Needs::Sound, r[0].path = "tick";
    r[1].kind = stage::Needs::Font, r[1].path = "face";
    r[2].path = "spot";
    r[2].tappable = true;
    r[2].every_parent_frame = true;
    r[2].actions = {{1, {}}};
    return r;
}

}  // namespace

const stage::Requirements& app_reaches() {
    static const stage::Requirements reaches = shell::reached();
    return reaches;
}

bool warm_loader() {
    app_reaches();
    std::error_code ec;
    fs::remove_all(kWarmDir, ec);
    const fs::path dir = kWarmDir;
    write_file(dir / stage::kPackBinaryName, stage::write_pack_binary(small_pack()));
    write_file(dir / "fonts/face.ttf", "not read here");
    write_file(dir / "sounds/tick.mp3", "");
    stage::FileChecks checks;
    checks.sound_bytes_in_pack = false;  // as the session loads
    const bool ok = stage::load_pack(dir, small_reaches(), checks).ok();
    fs::remove_all(dir, ec);
    return ok;
}

}  // namespace platform::web
