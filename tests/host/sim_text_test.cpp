// Bytes that are not UTF-8, in a store path or an asset, reach the trace as
// valid text, and the trace is out line by line while the run goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/sim.h"
#include "tests/support/scratch_dir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using TempDir = testsupport::ScratchDir;

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The build's asset pack with its find marker's particle file replaced.
std::string packWithMarker(const TempDir& dir, const std::string& plist) {
    const std::string pack = dir.path() + "/assets";
    fs::copy(hog::defaultAssetDir(), pack, fs::copy_options::recursive);
    writeFile(pack + "/Object_Found_plist.plist", plist);
    return pack;
}

std::string plistWithTexture(const std::string& texture_file) {
    std::ifstream in(hog::defaultAssetDir() + "/Object_Found_plist.plist", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const std::string old = "<string>fx_spark.png</string>";
    const auto at = text.find(old);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        text.replace(at, old.size(), "<string>" + texture_file + "</string>");
    return text;
}

std::string plistDict(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

TEST(SimText, BytesThatAreNotUtf8ReachTheTraceAsValidText) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        // Makes the files of the case in `dir` and returns the extra options.
        std::function<std::vector<std::string>(const TempDir& dir)> setUp;
        std::string warning;  // in the text of a W line
    };
    const Case cases[] = {
        {"store path with byte 0xFF whose save fails",
         [](const TempDir& dir) {
             writeFile(dir.path() + "/file", "");
             return std::vector<std::string>{"--store", dir.path() + "/file/\xFF/store"};
         },
         "/file/" + replacement + "/store"},
        {"particle key with byte 0xE9",
         [](const TempDir& dir) {
             return std::vector<std::string>{"--scene", "Level_1", "--assets",
                                             packWithMarker(dir, plistDict("<key>\xE9</key>"))};
         },
         "key '\\xE9' has no value"},
        {"two-byte character cut by the excerpt",
         [](const TempDir& dir) {
             const std::string key = std::string(39, 'k') + "\xC3\xA9";
             return std::vector<std::string>{
                 "--scene", "Level_1", "--assets",
                 packWithMarker(dir, plistDict("<key>" + key + "</key>"))};
         },
         "key '" + std::string(39, 'k') + "...' has no value"},
        {"textureFileName with byte 0xE9",
         [](const TempDir& dir) {
             return std::vector<std::string>{
                 "--scene", "Level_1", "--assets",
                 packWithMarker(dir, plistWithTexture("fx_sp\xE9rk.png"))};
         },
         "fx_sp" + replacement + "rk.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = c.setUp(dir);
        args.insert(args.end(), {"--until", "0.5"});
        std::ostringstream out, err;
        int status = -1;
        try {
            status = hog::runSim(args, out, err);
        } catch (const std::exception& e) {
            // As the process would have died, without its trace.
            ADD_FAILURE() << "the run threw: " << e.what();
            continue;
        }
        EXPECT_EQ(status, 0) << err.str();
        std::istringstream lines(out.str());
        int warnings = 0;
        for (std::string line; std::getline(lines, line);) {
            // The parser refuses text that is not UTF-8.
            json event = json::parse(line);
            if (event["ev"] == "log" && event["priority"] == "W" &&
                event["text"].get<std::string>().find(c.warning) != std::string::npos)
                ++warnings;
        }
        EXPECT_GE(warnings, 1) << out.str().substr(0, 2000);
    }
}

// Hands on only what was flushed, as a pipe to a reader does.
struct FlushedOnly : std::streambuf {
    std::string pending, flushed;
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending += static_cast<char>(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override {
        flushed += pending;
        pending.clear();
        return 0;
    }
};

TEST(SimText, TheTraceIsOutBeforeTheRunEnds) {
    TempDir dir;
    const std::string script = dir.path() + "/script.txt";
    writeFile(script, "0.5 tap 100 100\n0.6 shot x.png\n");
    FlushedOnly buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    std::string seen_mid_run;
    // A shot is the one moment a script hands control out mid-run: what a
    // reader has by then is what a run dying there would leave.
    hog::setShotHook([&](hog::HeadlessHost&, const std::string&, std::string&) {
        seen_mid_run = buffer.flushed;
        return true;
    });
    const int status = hog::runSim({"--script", script}, out, err);
    hog::setShotHook(nullptr);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_NE(seen_mid_run.find("\"ev\":\"touch\",\"phase\":\"up\""), std::string::npos)
        << seen_mid_run.substr(0, 500);
    // Whole lines only: nothing waits half-written.
    ASSERT_FALSE(seen_mid_run.empty());
    EXPECT_EQ(seen_mid_run.back(), '\n');
}

}  // namespace
