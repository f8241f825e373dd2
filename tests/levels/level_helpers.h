// Shared pieces of the level tests: opening a level with globals or saved
// progress set first, tapping the real hit boxes of the asset pack, and
// reading what the screen shows.
#pragma once

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/screen_classes.h"
#include "hosts/headless/headless_host.h"
#include "levels/level_rules.h"
#include "platform/menu.h"
#include "platform/node.h"

namespace level_test {

using hog::HeadlessHost;

// Launches as the app does, runs `before` (globals, saved keys), then opens
// level n plainly, as the level selection opens levels 4 to 10.
inline void openLevel(HeadlessHost& host, int n, const std::function<void()>& before = {}) {
    host.launch();
    if (before) before();
    host.engine().director().replaceScene(hog::sceneFactory("Level_" + std::to_string(n))());
    host.step();
    host.clearRecords();
}

inline std::string field(const char* name, int index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}

// Screen point at the centre of a node's box (the level layer sits at the
// origin unscaled, so its space is the screen's).
inline plat::Vec2 centreOf(plat::Node* node) {
    const plat::Rect box = node->boundingBox();
    return {box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
}

// Hidden object k (1 … 10), tapped at the centre of its box.
inline void tapObject(HeadlessHost& host, int k) {
    host.tapScreen(centreOf(host.find(field("scene_objects", k - 1))));
}

// An image button's screen point: its menu's position.
inline void pressButton(HeadlessHost& host, const std::string& item) {
    plat::Node* button = host.find(item);
    host.tapScreen(button->parent()->position() + button->position());
}

inline std::string textOf(HeadlessHost& host, const std::string& name) {
    auto* label = host.findAs<plat::Label>(name);
    return label ? label->string() : "<none>";
}

inline int countNamed(plat::Node* root, const std::string& name) {
    int n = root->name() == name ? 1 : 0;
    for (plat::Node* child : root->children()) n += countNamed(child, name);
    return n;
}

inline std::vector<plat::Node*> allNamed(plat::Node* root, const std::string& name) {
    std::vector<plat::Node*> out;
    if (root->name() == name) out.push_back(root);
    for (plat::Node* child : root->children()) {
        auto more = allNamed(child, name);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

inline int effects(const HeadlessHost& host, const std::string& file) {
    return static_cast<int>(host.effectsPlayed(file).size());
}

inline int logCount(const HeadlessHost& host, const std::string& text) {
    int n = 0;
    for (const auto& l : host.logs()) n += l.text == text;
    return n;
}

// The level's hit order as object numbers 1 … 10 (1, 6, 2, 7, ...).
inline constexpr std::array<int, 10> kChainOrder = [] {
    std::array<int, 10> order{};
    for (int i = 0; i < 10; ++i) order[i] = LevelRules::kHitOrder[i] + 1;
    return order;
}();

// Finds the ten objects in the hit order (each pair's first before its
// partner), each after the last one's flight to the list column is over
// (1.2 s), so that no box in flight is in the way.
inline void findAll(HeadlessHost& host) {
    for (int k : kChainOrder) {
        tapObject(host, k);
        host.advance(1.3);
    }
}

// A point of the play area that no hidden object's box holds.
inline plat::Vec2 emptySpot(HeadlessHost& host) {
    for (float y = 20; y < 650; y += 10) {
        for (float x = 120; x < 1010; x += 10) {
            const plat::Vec2 p = host.toScreen({x, y});
            bool free = true;
            for (int k = 0; k < 10 && free; ++k)
                free = !host.find(field("scene_objects", k))->boundingBox().contains(p);
            if (free) return p;
        }
    }
    return {};
}

// The scene changes the host reports, in order.
struct SceneChanges : HeadlessHost::TraceSink {
    std::vector<nlohmann::json> scenes;
    void event(const std::string& line) override {
        auto j = nlohmann::json::parse(line);
        if (j.value("ev", "") == "scene") scenes.push_back(std::move(j));
    }
};

}  // namespace level_test
