#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/director.h"
#include "shell_helpers.h"

namespace {

using hog::HeadlessHost;
using shell_test::near;
using shell_test::screenOf;
using shell_test::Trace;

std::vector<std::string> percentTexts(const Trace& trace) {
    std::vector<std::string> texts;
    for (const auto& e : trace.of("label"))
        if (e["field"] == "percent_label") texts.push_back(e["text"]);
    return texts;
}

std::vector<std::string> expectedTexts() {
    std::vector<std::string> texts = {"0  %"};
    for (int n = 0; n <= 99; ++n) texts.push_back(std::to_string(n) + " %");
    return texts;
}

// The label counts "0  %", then "0 %" to "99 %" (never 100), and the 101st
// tick of 0.1 s hands over to the main menu through a fade of 1.0 s.
TEST(ShellLoading, CountsToNinetyNineThenFadesToTheMenu) {
    HeadlessHost host;
    Trace trace;
    host.setTraceSink(&trace);
    host.launch();
    ASSERT_TRUE(host.runUntil(12.0, [&] { return host.sceneClass() == "HelloWorld"; }));

    EXPECT_EQ(percentTexts(trace), expectedTexts());
    const auto scenes = trace.of("scene");
    ASSERT_FALSE(scenes.empty());
    const auto& fade = scenes.back();
    EXPECT_EQ(fade["scene"], "HelloWorld");
    EXPECT_EQ(fade["transition"], plat::toString(plat::Transition::Kind::Fade));
    EXPECT_DOUBLE_EQ(fade["duration"].get<double>(), 1.0);
    // At the 101st tick, give or take the frame that applies the change.
    EXPECT_GE(fade["t"].get<double>(), 10.1);
    EXPECT_LT(fade["t"].get<double>(), 10.15);
}

// The bar is the whole progress: one percent per tick, full during the
// last tick while the label still reads 99.
TEST(ShellLoading, BarGrowsOnePercentPerTick) {
    HeadlessHost host;
    host.launch();
    struct Case {
        double at;
        float bar;
        const char* label;
    };
    const Case cases[] = {
        {0.0, 0, "0  %"},
        {0.1, 1, "0 %"},
        {5.0, 50, "49 %"},
        {10.0, 100, "99 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        host.advance(c.at - host.time());
        ASSERT_EQ(host.sceneClass(), "LoadingScreen");
        auto* bar = host.findAs<plat::ProgressBar>("bar_timer");
        auto* label = host.findAs<plat::Label>("percent_label");
        ASSERT_TRUE(bar && label);
        EXPECT_FLOAT_EQ(bar->percentage(), c.bar);
        EXPECT_EQ(label->string(), c.label);
    }
    EXPECT_FALSE(host.engine().director().hasPendingScene());
}

// The nodes stand in their drawing order, placed in design space and scaled
// per axis on a screen that is not 4:3; the label is not scaled.
TEST(ShellLoading, NodesInDrawingOrderAndPlace) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    host.launch();
    auto* screen = host.screen();
    ASSERT_NE(screen, nullptr);

    struct Case {
        const char* field;
        plat::Vec2 design;
        bool scaled;
        const char* image;
    };
    const Case cases[] = {
        {"bg_sprite", {512, 384}, true, "Mainscreen_bg.png"},
        {"landscape_sprite", {512, 384}, true, "loading_landscape.png"},
        {"loading_dots[0]", {675, 440}, true, "Loadinddot.png"},
        {"loading_dots[1]", {695, 440}, true, "Loadinddot.png"},
        {"loading_dots[2]", {715, 440}, true, "Loadinddot.png"},
        {"percent_label", {513, 381}, false, nullptr},
        {"bar_frame", {513, 300}, true, "Loadindbar_1.png"},
        {"bar_timer", {518, 300}, true, nullptr},
    };
    const auto children = screen->children();
    ASSERT_EQ(children.size(), std::size(cases));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.field);
        auto* node = children[i];
        EXPECT_EQ(node->name(), c.field);
        const plat::Vec2 want = screenOf(host, c.design.x, c.design.y);
        EXPECT_TRUE(near(node->position().x, want.x) && near(node->position().y, want.y));
        EXPECT_FLOAT_EQ(node->scaleX(), c.scaled ? 1.25f : 1.0f);
        EXPECT_FLOAT_EQ(node->scaleY(), c.scaled ? 720.0f / 768 : 1.0f);
        if (c.image) {
            auto* sprite = dynamic_cast<plat::Sprite*>(node);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->imageFile(), c.image);
        }
    }
    auto* bar = host.findAs<plat::ProgressBar>("bar_timer");
    ASSERT_TRUE(bar && bar->sprite());
    EXPECT_EQ(bar->sprite()->imageFile(), "Loadindbar_2.png");
    auto* label = host.findAs<plat::Label>("percent_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontFile(), "fonts/arial.ttf");
    EXPECT_FLOAT_EQ(label->pointSize(), 30);
}

// Each 1.5 s cycle lights the dots one after another (0.5, 0.8, 1.0 s in)
// and puts all three out together.
TEST(ShellLoading, DotsBlinkInTurn) {
    HeadlessHost host;
    host.launch();
    struct Case {
        double at;
        bool shown[3];
    };
    const Case cases[] = {
        {0.05, {false, false, false}}, {0.45, {false, false, false}}, {0.6, {true, false, false}},
        {0.9, {true, true, false}},    {1.2, {true, true, true}},     {1.45, {true, true, true}},
        {1.6, {false, false, false}},  {2.1, {true, false, false}},   {2.9, {true, true, true}},
        {3.1, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        host.advance(c.at - host.time());
        for (int i = 0; i < 3; ++i) {
            auto* dot = host.find("loading_dots[" + std::to_string(i) + "]");
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->isVisible(), c.shown[i]) << "dot " << i;
        }
    }
}

// Taps and drags are claimed and change nothing: the count and the change of
// scene come as without them; a drag only writes its position.
TEST(ShellLoading, TouchesChangeNothing) {
    HeadlessHost host;
    Trace trace;
    host.setTraceSink(&trace);
    host.launch();

    host.advance(1.0);
    for (plat::Vec2 p : {plat::Vec2{513, 300}, plat::Vec2{512, 384}, plat::Vec2{10, 10}}) {
        host.tap(p);
        EXPECT_TRUE(host.lastTouchClaimed());
    }
    host.touchDown({100, 100});
    host.step();
    host.touchMove({200, 300});
    host.step();
    host.touchMove({250, 350});
    host.step();
    host.touchUp({250, 350});
    host.step();
    EXPECT_TRUE(host.logged("200 300"));
    EXPECT_TRUE(host.logged("250 350"));

    ASSERT_TRUE(host.runUntil(12.0, [&] { return host.sceneClass() == "HelloWorld"; }));
    EXPECT_EQ(percentTexts(trace), expectedTexts());
    EXPECT_GE(trace.of("scene").back()["t"].get<double>(), 10.1);
    // The only sounds and adverts are the menu's own, once it is built.
    for (const auto& a : host.audio()) EXPECT_GE(a.t, 10.1) << a.call;
    for (const auto& a : host.ads()) EXPECT_GE(a.t, 10.1) << a.which;
}

}  // namespace
