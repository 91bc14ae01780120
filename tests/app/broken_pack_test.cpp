// A broken pack stops both programs with every problem and exit status 2.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "app/pack_copy.hpp"
#include "driver/session.hpp"
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome run_command(const std::string& command) {
    Outcome r{-1, ""};
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

PackCopy broken() {
    return PackCopy([](nlohmann::json& j) {
        std::string acc = PackCopy::symbol_of(j, "accessories");
        auto& kids = j["symbols"][acc]["children"];
        for (auto it = kids.begin(); it != kids.end(); ++it)
            if ((*it)["name"] == "ac7") {
                kids.erase(it);
                break;
            }
        j["stage"]["background"] = "#12345";
    });
}

}  // namespace

TEST(BrokenPack, ScriptDriverReportsEveryProblemAndExitsTwo) {
    PackCopy pack = broken();
    Outcome r = run_command(std::string(AVATAR_BINARY_DIR) + "/avatar-script --content " + pack.dir().string() +
                " </dev/null");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("accessories.ac7: missing"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("#12345"), std::string::npos) << "the bad colour too:\n" << r.output;
}

TEST(BrokenPack, SessionRefusesItWithTheSameMessage) {
    PackCopy pack = broken();
    auto opened = driver::Session::open(pack.dir());
    std::string error = opened.error();
    std::unique_ptr<driver::Session> s = opened ? std::move(opened.value()) : nullptr;
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(error.find("accessories.ac7: missing"), std::string::npos) << error;
}

TEST(BrokenPack, AMissingPackFolderIsAClearError) {
    Outcome r = run_command(std::string(AVATAR_BINARY_DIR) + "/avatar-script --content /nonexistent/pack </dev/null");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("/nonexistent/pack"), std::string::npos) << r.output;
}
