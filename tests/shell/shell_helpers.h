// Shared pieces of the shell tests: a trace recorder for the order of
// events across audio, ads, store and log, saved progress put in place
// before a launch, and a tiny PNG writer for asset folders of known sizes.
#pragma once

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/node.h"
#include "platform/store.h"

namespace shell_test {

using nlohmann::json;

struct Trace : hog::HeadlessHost::TraceSink {
    std::vector<json> events;
    void event(const std::string& line) override { events.push_back(json::parse(line)); }
    std::vector<json> of(const std::string& ev) const {
        std::vector<json> out;
        for (const auto& e : events)
            if (e.value("ev", "") == ev) out.push_back(e);
        return out;
    }
};

// What a player's earlier sessions left in the store.
using Saved = std::vector<std::pair<std::string, plat::StoreValue>>;

inline void savedBefore(hog::HeadlessHost& host, const Saved& values) {
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<bool>(value))
            host.store().setBool(key, std::get<bool>(value));
        else
            host.store().setInt(key, std::get<std::int32_t>(value));
    }
    host.store().flush();
    host.clearRecords();
}

inline std::vector<hog::StoreCall> storeOps(const hog::HeadlessHost& host, const std::string& op) {
    std::vector<hog::StoreCall> out;
    for (const auto& c : host.storeCalls())
        if (c.op == op) out.push_back(c);
    return out;
}

inline std::vector<hog::AudioCall> audioCalls(const hog::HeadlessHost& host,
                                              const std::string& call) {
    std::vector<hog::AudioCall> out;
    for (const auto& a : host.audio())
        if (a.call == call) out.push_back(a);
    return out;
}

inline int adCount(const hog::HeadlessHost& host, const std::string& which) {
    int n = 0;
    for (const auto& a : host.ads()) n += a.which == which;
    return n;
}

inline int logCount(const hog::HeadlessHost& host, const std::string& text) {
    int n = 0;
    for (const auto& l : host.logs()) n += l.text == text;
    return n;
}

// Screen position of a design point under the host's visible size.
inline plat::Vec2 screenOf(const hog::HeadlessHost& host, float x, float y) {
    return {x * host.options().size.width / 1024, y * host.options().size.height / 768};
}

inline bool near(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

// Steps `seconds` of frames and lists, in order and without repeats, which
// of `targets` the node's scale passed through. Every step of the game's
// animations ends on a frame, so none is missed.
inline std::vector<int> scalesPassed(hog::HeadlessHost& host, const plat::Node& node,
                                     double seconds, const std::vector<plat::Vec2>& targets) {
    std::vector<int> seen;
    host.runUntil(seconds, [&] {
        for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
            if (near(node.scaleX(), targets[i].x) && near(node.scaleY(), targets[i].y)) {
                if (seen.empty() || seen.back() != i) seen.push_back(i);
                break;
            }
        }
        return false;
    });
    return seen;
}

// An opaque RGBA image of the given size, as a PNG file.
inline void writePng(const std::filesystem::path& file, int w, int h) {
    auto be32 = [](std::vector<unsigned char>& out, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
    };
    auto chunk = [&](std::vector<unsigned char>& out, const char* type,
                     const std::vector<unsigned char>& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        std::vector<unsigned char> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be32(out,
             static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w * 4; ++x) raw.push_back(200);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packed_size);
    compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packed_size);

    std::vector<unsigned char> header;
    be32(header, static_cast<std::uint32_t>(w));
    be32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace shell_test
