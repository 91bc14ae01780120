#include "looks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "art/body.hpp"
#include "art/pose.hpp"
#include "editor/navigation_tables.hpp"
#include "names.hpp"
#include "render/painter.hpp"
#include "shell/reach.hpp"
#include "stage/stage.hpp"

namespace gen {

namespace {

// The figure's picture region, where every item is drawn.
constexpr int kW = 320, kH = 480;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// A pixel counts where it is mostly opaque: edges and see-through shading
// say little about the colour.
bool solid(std::uint32_t p) { return (p >> 24) >= 160; }

Rgb colour_of(std::uint32_t p) {
    double a = (p >> 24) / 255.0;
    return {((p >> 16) & 255) / a, ((p >> 8) & 255) / a, (p & 255) / a};
}

// The hue family of a colour word: "navy" and "light blue" are blue.
std::string family_of(const std::string& word) {
    if (word == "navy") return "blue";
    for (const char* shade : {"dark ", "light "})
        if (word.rfind(shade, 0) == 0) return word.substr(std::string(shade).size());
    return word;
}

double lightness(const Rgb& c) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    return (mx + mn) / 2 / 255;
}

double hue(const Rgb& c) {
    double R = c.r / 255, G = c.g / 255, B = c.b / 255;
    double mx = std::max({R, G, B}), mn = std::min({R, G, B}), d = mx - mn;
    if (d <= 0) return 0;
    double h = mx == R ? std::fmod((G - B) / d + 6, 6) : mx == G ? (B - R) / d + 2 : (R - G) / d + 4;
    return h * 60;
}

// The hue families among the pixels `take` accepts, most-covered first,
// each with its share of them and its mean colour.
struct Hue {
    std::string family;
    double share = 0;
    Rgb mean;
};
template <class Take>
std::vector<Hue> hues(const base::Bitmap& b, Take take, unsigned min_alpha = 160) {
    struct Sum {
        double n = 0;
        Rgb c;
    };
    std::map<std::string, Sum> sums;
    double all = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            std::uint32_t p = b.pixels()[std::size_t(y) * b.width() + x];
            if ((p >> 24) < min_alpha || !take(x, y)) continue;
            Rgb c = colour_of(p);
            Sum& s = sums[family_of(colour_word(unsigned(c.r), unsigned(c.g), unsigned(c.b)))];
            s.n += 1, s.c.r += c.r, s.c.g += c.g, s.c.b += c.b;
            all += 1;
        }
    std::vector<Hue> out;
    for (auto& [fam, s] : sums) out.push_back({fam, s.n / all, {s.c.r / s.n, s.c.g / s.n, s.c.b / s.n}});
    std::stable_sort(out.begin(), out.end(), [](const Hue& a, const Hue& b) { return a.share > b.share; });
    return out;
}

// A hue's word, from its mean colour: its shade, and the hue itself where
// the mean strays over a border (light reds are pink pixel by pixel).
std::string word_of(const Hue& h, const avatar::FamilyRow& family) {
    unsigned r = unsigned(std::lround(h.mean.r)), g = unsigned(std::lround(h.mean.g)),
             b = unsigned(std::lround(h.mean.b));
    if (family.stem == "hair") return hair_word(r, g, b);
    std::string w = colour_word(r, g, b);
    if (family_of(w) != h.family) w = h.family == "blue" && w.rfind("dark", 0) == 0 ? "navy" : h.family;
    // Eyes are said in the words for eyes.
    if (family.stem == "eye" && family_of(w) == "orange") return "amber";
    return w;
}

// How far down the drawing reaches (its lowest row with a few pixels), and
// how far up, within columns [x0, x1).
struct Reach {
    double top = -1, bottom = -1;
};
Reach reach(const base::Bitmap& b, int x0, int x1) {
    Reach r;
    for (int y = 0; y < b.height(); ++y) {
        int n = 0;
        for (int x = std::max(0, x0); x < std::min(b.width(), x1); ++x)
            if (solid(b.pixels()[std::size_t(y) * b.width() + x])) ++n;
        if (n < 3) continue;
        if (r.top < 0) r.top = y;
        r.bottom = y;
    }
    return r;
}

bool covers(const base::Bitmap& b, art::Point p) {
    int hit = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int x = int(std::lround(p.x)) + dx, y = int(std::lround(p.y)) + dy;
            if (x >= 0 && y >= 0 && x < b.width() && y < b.height() &&
                solid(b.pixels()[std::size_t(y) * b.width() + x]))
                ++hit;
        }
    return hit >= 5;
}

// Sleeves by how far down the right arm the drawing covers it.
std::string sleeves(const base::Bitmap& b) {
    auto on_arm = [&](double t) {
        art::Point o = art::body::arm_out(t), i = art::body::arm_in(t);
        return covers(b, art::pose::at({(o.x + i.x) / 2, (o.y + i.y) / 2}));
    };
    if (on_arm(0.85)) return "long sleeves";
    if (on_arm(0.5)) return "three-quarter sleeves";
    if (on_arm(0.12)) return "short sleeves";
    return "";
}

// "with long sleeves" after the noun; "Sleeveless" before it.
std::string with_sleeves(const std::string& cut, const std::string& noun, const base::Bitmap& b) {
    std::string s = sleeves(b);
    if (s.empty()) return "Sleeveless " + (cut.empty() ? noun : cut + " " + noun);
    std::string what = cut.empty() ? noun : cut + " " + noun;
    what[0] = char(std::toupper(static_cast<unsigned char>(what[0])));
    return what + " with " + s;
}

double posed_y(double y) { return art::pose::at({art::kMid, y}).y; }

// A skirt's or a dress's length by where its hem falls.
std::string skirt_length(double hem) {
    using namespace art::body;
    if (hem < posed_y(kCrotchY + 22)) return "mini";
    if (hem < posed_y(kKneeY - 14)) return "short";
    if (hem < posed_y(kKneeY + 18)) return "knee-length";
    if (hem < posed_y((kKneeY + kAnkleY) / 2 + 12)) return "midi";
    return "long";
}

std::string top_length(double hem) {
    using namespace art::body;
    if (hem < posed_y(kWaistY - 6)) return "cropped";
    if (hem < posed_y(kHipY + 8)) return "";
    return "long";
}

// The tab a panel of the shoes shows under names the kind of shoe.
std::string shoe_kind(const avatar::FamilyRow& family, int n) {
    const std::string& panel = family.panel_of(n);
    for (auto& t : editor::tabs())
        if (editor::item_panel(t.category, t.index) == panel) return control_name(t.tab);
    return item_noun(family);
}

std::string lower(std::string s) {
    if (!s.empty()) s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

std::string capital(std::string s) {
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

}  // namespace

struct FigureDrawings::Impl {
    explicit Impl(const stage::Pack& pack) : stage(pack), painter(pack) {
        stage.root().goto_and_stop(shell::kDressUpScreen);
    }
    stage::Stage stage;
    render::CairoPainter painter;
};

FigureDrawings::FigureDrawings(const stage::Pack& pack) : impl_(std::make_unique<Impl>(pack)) {}
FigureDrawings::~FigureDrawings() = default;

base::Bitmap FigureDrawings::item(const avatar::FamilyRow& family, int n) {
    stage::Clip* clip = nullptr;
    if (const avatar::SlotGroupRow* g = avatar::slot_group(family.target)) {
        clip = impl_->stage.find(g->container + "." + g->slot_stem + std::to_string(n));
    } else if ((clip = impl_->stage.find(family.target))) {
        int frame = family.behaviour == avatar::Behaviour::Pick ? n : n + 1;
        if (frame > clip->total_frames()) return base::Bitmap::make(1, 1).value();
        clip->goto_and_stop(frame);
    }
    base::Bitmap b = base::Bitmap::make(kW, kH).value();
    if (!clip) return b;
    const bool shown = clip->visible();
    clip->set_visible(true);
    auto drawn = impl_->painter.draw(*clip, b, stage::Matrix{});
    if (!drawn.ok())
        std::fprintf(stderr, "contentgen: %s %d cannot be drawn: %s\n", family.stem.c_str(), n, drawn.error().c_str());
    clip->set_visible(shown);
    return b;
}

std::string hair_word(unsigned r, unsigned g, unsigned b) {
    Rgb c{double(r), double(g), double(b)};
    std::string w = colour_word(r, g, b);
    const std::string fam = family_of(w);
    const double l = lightness(c), h = hue(c);
    if (fam == "white" || fam == "grey") return l > 0.8 ? "platinum" : fam;
    if (fam == "black" || w == "dark brown" || w == "dark grey") return w == "dark brown" ? "dark brown" : "black";
    // Warm hair: browns, ginger and auburn, blond.
    if (h >= 10 && h < 60) {
        if (l < 0.25) return "dark brown";
        if (l < 0.42) return h < 22 ? "auburn" : "brown";
        if (h < 30) return "ginger";
        return l > 0.72 ? "platinum blond" : "blond";
    }
    return w;
}

std::string drawn_colour(const avatar::FamilyRow& family, const base::Bitmap& drawn) {
    std::vector<Hue> found;
    if (family.stem == "eye") {
        // The irises: round the centre of each eye, leaving the pupil and
        // the white out.
        using namespace art::body;
        const art::Point eyes[] = {art::pose::at({art::kMid - kEyeDX, kEyeY}),
                                   art::pose::at({art::kMid + kEyeDX, kEyeY})};
        auto iris = [&](int x, int y) {
            for (auto& e : eyes)
                if (std::hypot(x - e.x, y - e.y) <= 4.5) return true;
            return false;
        };
        auto coloured = [&](int x, int y) {
            if (!iris(x, y)) return false;
            Rgb c = colour_of(drawn.pixels()[std::size_t(y) * drawn.width() + x]);
            const std::string f = family_of(colour_word(unsigned(c.r), unsigned(c.g), unsigned(c.b)));
            return f != "white" && f != "black";
        };
        found = hues(drawn, coloured);
        if (found.empty()) found = hues(drawn, iris);
        if (!found.empty()) found.resize(1);  // one colour for the eyes
    } else {
        found = hues(drawn, [](int, int) { return true; });
        // Only see-through paint (make-up): its colour all the same.
        if (found.empty())
            found = hues(
                drawn, [](int, int) { return true; }, 40);
    }
    if (found.empty()) return "";
    std::string w = word_of(found[0], family);
    // A second colour that covers a good part of it is said too, unless it
    // is a shade of the first.
    if (found.size() > 1 && found[1].share >= 0.25 && family.stem != "hair") {
        std::string second = word_of(found[1], family);
        if (family_of(second) != family_of(w)) w += " and " + second;
    }
    return w;
}

std::string drawn_style(const avatar::FamilyRow& family, int n, const base::Bitmap& drawn) {
    using namespace art::body;
    const std::string& stem = family.stem;
    const std::string noun = lower(item_noun(family));
    const Reach middle = reach(drawn, int(art::kMid) - 40, int(art::kMid) + 40);
    const Reach all = reach(drawn, 0, drawn.width());
    if (all.bottom < 0) return item_noun(family);
    if (stem == "dress") return with_sleeves(skirt_length(middle.bottom), "dress", drawn);
    if (stem == "skirts") return capital(skirt_length(middle.bottom) + " skirt");
    if (stem == "bodytop" || stem == "undershirt" || stem == "shirt1" || stem == "shirt2" || stem == "shirt3" ||
        stem == "jacket")
        return with_sleeves(top_length(middle.bottom), noun, drawn);
    if (stem == "pants" || stem == "leggings") {
        const double hem = middle.bottom;
        std::string cut = hem < posed_y(kCrotchY + 40)  ? (stem == "pants" ? "Shorts" : "Short leggings")
                          : hem < posed_y(kKneeY + 16)  ? "Knee-length " + noun
                          : hem < posed_y(kAnkleY - 22) ? "Cropped " + noun
                                                        : capital(stem == "pants" ? "long pants" : noun);
        return cut;
    }
    if (stem == "shoes") {
        std::string kind = shoe_kind(family, n);
        if (kind == "Boots") {
            if (all.top < posed_y(kKneeY + 14)) return "Knee boots";
            if (all.top < posed_y((kKneeY + kAnkleY) / 2 + 8)) return "Mid-calf boots";
            return "Ankle boots";
        }
        if (kind == "Trainers" && all.top < posed_y(kAnkleY - 12)) return "High-top trainers";
        return kind;
    }
    if (stem == "hair") {
        const double b = all.bottom;
        if (b < kChin + 8) return "Short hair";
        if (b < kShoulderY + 14) return "Chin-length hair";
        if (b < kBustY + 12) return "Shoulder-length hair";
        if (b < kWaistY + 12) return "Long hair";
        return "Very long hair";
    }
    return item_noun(family);
}

}  // namespace gen
