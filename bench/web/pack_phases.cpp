// The pack load's phases timed one by one (read, JSON, model, checks), the
// same program built natively and for wasm under node, to see where wasm
// loses. Prints the median of each phase over the runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/reach.hpp"
#include "stage/json.hpp"
#include "stage/loader.hpp"
#include "stage/pack_file.hpp"
#include "stage/pack_json.hpp"

namespace {

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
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
    // An argument that atoi reads as 0 or less still gives one run, so each median has a sample.
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const stage::Requirements reached = shell::reached();
    std::vector<double> read, parse, model, checks, whole;
    for (int r = 0; r < runs; ++r) {
        auto t = std::chrono::steady_clock::now();
        auto read_text = stage::read_pack_file(dir / "pack.json");
        if (!read_text) {
            std::fprintf(stderr, "%s\n", read_text.error().c_str());
            return 1;
        }
        const std::string& text = read_text.value();
        read.push_back(ms_since(t));
        t = std::chrono::steady_clock::now();
        {
            // The time is taken while the document is still alive, and the clock restarts after
            // this block, so freeing the parsed tree counts in neither phase.
            stage::json::Document doc;
            stage::json::ParseError err;
            if (!stage::json::parse(text, doc, err)) return 1;
            parse.push_back(ms_since(t));
        }
        t = std::chrono::steady_clock::now();
        stage::Pack pack;
        std::vector<std::string> problems;
        // This parses the same text again, so the model's share is the difference of two figures:
        // json 3 ms and json+model 5 ms mean about 2 ms.
        if (!stage::read_pack_json(text, pack, problems)) return 1;
        model.push_back(ms_since(t));  // JSON included
        t = std::chrono::steady_clock::now();
        auto more = stage::validate(pack, reached);
        checks.push_back(ms_since(t));
        t = std::chrono::steady_clock::now();
        // Loads from the directory afresh, so this total is measured by itself and is not the sum
        // of the phases above.
        auto res = stage::load_pack(dir, reached);
        whole.push_back(ms_since(t));
        if (!res.ok()) {
            std::fprintf(stderr, "%s", res.message().c_str());
            return 1;
        }
    }
    std::printf("read %.2f  json %.2f  json+model %.2f  validate %.2f  load_pack %.2f ms (medians of %d)\n",
                median(read), median(parse), median(model), median(checks), median(whole), runs);
    return 0;
}
