// The pack load's phases timed one by one, the same program built natively
// and for wasm under node, to see where wasm loses: the binary form as the
// web page loads it (read, read into the model with its names looked up,
// checks, links) and the JSON form (parse alone, then into the model).
// Prints the median of each phase over the runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/reach.hpp"
#include "stage/json.hpp"
#include "stage/loader.hpp"
#include "stage/pack_binary.hpp"
#include "stage/pack_file.hpp"
#include "stage/pack_json.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point& t) {
    auto now = Clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
}

// Sorts its own copy, so the caller's samples keep their run order. An even count gives the upper
// of the two middle values: 30 runs pick index 15 of 0 to 29. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pack_phases PACK_DIR [RUNS]\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const stage::Requirements reached = shell::reached();
    std::vector<double> read, model, checks, link, whole, json, json_model;
    for (int r = 0; r < runs; ++r) {
        auto t = Clock::now();
        auto bytes = stage::read_pack_file(dir / stage::kPackBinaryName);
        if (!bytes) {
            std::fprintf(stderr, "%s\n", bytes.error().c_str());
            return 1;
        }
        read.push_back(ms_since(t));
        {
            stage::Pack pack;
            pack.dir = dir;
            std::vector<std::string> problems;
            bool in_range = false;
            if (!stage::read_pack_binary(bytes.value(), pack, problems, &in_range)) return 1;
            stage::resolve(pack);
            model.push_back(ms_since(t));
            auto more = stage::validate(pack, reached, &pack.pictures, {}, in_range);
            checks.push_back(ms_since(t));
            stage::link(pack, true);
            link.push_back(ms_since(t));
        }
        t = Clock::now();
        auto res = stage::load_pack(dir, reached);
        whole.push_back(ms_since(t));
        if (!res.ok()) {
            std::fprintf(stderr, "%s", res.message().c_str());
            return 1;
        }
        auto text = stage::read_pack_file(dir / "pack.json");
        if (!text) continue;  // the web site's folder: the binary form alone
        t = Clock::now();
        {
            stage::json::Document doc;
            stage::json::ParseError err;
            if (!stage::json::parse(text.value(), doc, err)) return 1;
            json.push_back(ms_since(t));
        }
        stage::Pack pack;
        std::vector<std::string> problems;
        if (!stage::read_pack_json(text.value(), pack, problems)) return 1;
        json_model.push_back(ms_since(t));
    }
    std::printf("pack.bin: read %.2f  model %.2f  checks %.2f  link %.2f  load_pack %.2f ms", median(read),
                median(model), median(checks), median(link), median(whole));
    if (!json.empty()) std::printf("  | pack.json: parse %.2f  model %.2f ms", median(json), median(json_model));
    std::printf(" (medians of %d)\n", runs);
    return 0;
}
