// Particle effects as the game meets them: created from a file in the asset
// folder, stepped frame by frame and drawn into a draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "particle_fixtures.h"
#include "platform/embedded_image.h"
#include "platform/engine.h"
#include "platform/particle_config.h"
#include "platform/particles.h"
#include "tests/support/odd_files.h"

namespace {

using namespace particles_test;
using plat::ParticleEffect;

// The image source is passed on as a bare pointer, so the caller has to keep it alive as long as
// the engine. The other backends stay as a default Backends leaves them.
plat::Backends backendsFor(const std::string& folder, plat::ImageSource* images) {
    plat::Backends b;
    b.images = images;
    b.asset_folder = folder;
    return b;
}

// An engine over a fresh asset folder whose images are `images`.
struct Rig {
    // The members are built in the order they are declared, and that order matters: the engine's
    // arguments use the folder's path and the address of the fake images, and the scope needs the
    // finished engine. Destruction runs the other way, so the scope ends while its engine still
    // exists.
    explicit Rig(const std::string& name, std::set<std::string> images = {"spark.png"})
        : folder("hog-particles-" + name),
          fake(std::move(images)),
          engine({1024, 768}, backendsFor(folder.path(), &fake)),
          scope(engine) {}

    // The file has to be on disk before create is called, because the effect is loaded there and
    // the tests check loaded() straight afterwards. Writing the same name again replaces the
    // file's contents.
    std::unique_ptr<ParticleEffect> effect(const std::string& file, const Keys& keys) {
        folder.write(file, plist(keys));
        return ParticleEffect::create(file);
    }

    // Declared first so that the folder outlives the engine that reads from it.
    TempFolder folder;
    FakeImages fake;
    plat::Engine engine;
    plat::EngineScope scope;
};

// The usual step, in engine ticks and not in milliseconds.
constexpr plat::Ticks kFrame = 10;

void run(ParticleEffect& e, double seconds, plat::Ticks frame = kFrame) {
    // Only whole frames are run, so the time is rounded up: if the frame does not divide it, the
    // last step overshoots. Tests that count particles exactly depend on lengths that divide.
    for (plat::Ticks t = 0; t < plat::toTicks(seconds); t += frame) e.update(frame);
}

// Draws into an empty list with the effect's own world transform and full parent opacity. It takes
// the effect as const and does not step it, so calling it twice without an update shows the same
// particles.
std::vector<plat::DrawCommand> drawn(const ParticleEffect& e) {
    plat::DrawList list;
    e.draw(list, e.nodeToWorld(), 1.0f);
    return list.commands;
}

// A quad covers 0 to width and 0 to height before its transform, so its middle after the transform
// is where the particle is, whatever its size or rotation.
plat::Vec2 centre(const plat::DrawCommand& c) {
    return c.transform.apply({c.width / 2, c.height / 2});
}

TEST(particles_effect, EmissionCountsFollowTheRate) {
    struct Case {
        std::string name;
        Keys changes;
        double seconds;
        std::size_t count;
    };
    // Most times fall between two births, so rounding cannot tip the count: 50 a second for 0.55 s
    // is 27.5 and gives 27, and 1.05 s is 52.5 and gives 52. In the steady case 10 a second living
    // 1 s leaves 10 alive. With a maximum of 48 000, 1.05 s would bring 12 600 births, more than
    // the cap admits. A rate of 1e30 would overflow any integer count of births, so it has to be
    // bounded before it is converted.
    const Case cases[] = {
        {"50 a second, half a second", {}, 0.55, 27},
        {"50 a second, a second", {}, 1.05, 52},
        {"steady state: as many die as are born",
         {{"maxParticles", real(10)}, {"particleLifespan", real(1)}},
         3.05,
         10},
        {"explicit rate", {{"emissionRate", real(10)}}, 1.05, 10},
        {"never more than the maximum",
         {{"maxParticles", real(5)}, {"emissionRate", real(100)}},
         1.0,
         5},
        {"no lifespan, no particles", {{"particleLifespan", real(0)}}, 1.0, 0},
        // 48 000 over 4 s is 12 000 a second, whatever the cap on those alive.
        {"a maximum past the cap keeps its rate",
         {{"maxParticles", real(48000)}, {"particleLifespan", real(4)}},
         0.55,
         6600},
        {"a maximum past the cap caps those alive",
         {{"maxParticles", real(48000)}, {"particleLifespan", real(4)}},
         1.05,
         static_cast<std::size_t>(plat::kMaxParticlesCap)},
        {"a rate past counting fills the room at once",
         {{"maxParticles", real(5)}, {"emissionRate", real(1e30)}},
         0.1,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig("counts");
        auto e = rig.effect("fx.plist", with(steadyEmitter(), c.changes));
        ASSERT_TRUE(e->loaded());
        std::size_t max = 0;
        // Steps by hand where run() would do the same, because the highest count has to be noted
        // after each frame.
        for (plat::Ticks t = 0; t < plat::toTicks(c.seconds); t += kFrame) {
            e->update(kFrame);
            max = std::max(max, e->particleCount());
        }
        EXPECT_EQ(e->particleCount(), c.count);
        // Each living particle gives one draw command, even with thousands alive.
        EXPECT_EQ(drawn(*e).size(), c.count);
        // Every case rises to its count and never past it.
        EXPECT_EQ(max, c.count);
    }
}

// One long frame emits and ages particles as many short ones do.
TEST(particles_effect, FrameLengthDoesNotChangeTheCount) {
    // All these lengths divide 330, so with 0.55 s worth 330 ticks each run covers exactly the
    // same time, from 330 small steps down to a single one. A length that did not divide it would
    // overshoot in run() and could add a birth.
    for (plat::Ticks frame : {1, 10, 30, 110, 330}) {
        SCOPED_TRACE(frame);
        Rig rig("frames");
        auto e = rig.effect("fx.plist", steadyEmitter());
        run(*e, 0.55, frame);
        EXPECT_EQ(e->particleCount(), 27u);
    }
}

// A host that wakes after an hour hands over one huge frame: the effect
// catches up in bounded work and keeps its limits.
TEST(particles_effect, HourLongFrameStaysBounded) {
    Rig rig("hour");
    auto e =
        rig.effect("dense.plist", with(steadyEmitter(), {{"maxParticles", real(2000)},
                                                         {"particleLifespan", real(1)},
                                                         {"particleLifespanVariance", real(0.5)}}));
    // At 2000 / 1 = 2000 births a second, an hour stands for 7.2 million of them. The effect must
    // come out with a plausible crowd, not an empty one and not more than its maximum.
    e->update(plat::kTicksPerSecond * 3600);
    EXPECT_TRUE(e->isActive());
    EXPECT_GT(e->particleCount(), 0u);
    EXPECT_LE(e->particleCount(), 2000u);
    // An ordinary frame follows, to show that no backlog from the long one is left to spill out.
    e->update(kFrame);
    EXPECT_LE(e->particleCount(), 2000u);
}

TEST(particles_effect, FiniteBurstDiesOutAndStaysANode) {
    Rig rig("burst");
    plat::Node parent;
    // Ownership moves to the parent, and the plain pointer that comes back stays valid only while
    // the node remains its child. The duration of 0.205 s falls between two births: 50 / 0.5 = 100
    // a second makes 20.5, so 20 are expected.
    auto* e = parent.addChild(
        rig.effect("burst.plist", with(steadyEmitter(), {{"duration", real(0.205)},
                                                         {"maxParticles", real(50)},
                                                         {"particleLifespan", real(0.5)},
                                                         {"particleLifespanVariance", real(0.1)},
                                                         {"speedVariance", real(20)},
                                                         {"angleVariance", real(180)}})));
    ASSERT_TRUE(e->loaded());
    EXPECT_TRUE(e->isActive());
    // Past the end of emission, but before the shortest life of 0.5 - 0.1 = 0.4 s is over, so all
    // the particles born are still there to be counted.
    run(*e, 0.25);
    // 100 a second for 0.205 s.
    EXPECT_EQ(e->particleCount(), 20u);
    std::size_t before = e->particleCount();
    // From here on the count may only fall or stay level. A rise in any frame would mean a birth
    // after the duration.
    for (int i = 0; i < 10; ++i) {
        e->update(kFrame);
        EXPECT_LE(e->particleCount(), before) << "emits after its duration";
        before = e->particleCount();
    }
    // Emission is over, yet the effect counts as active as long as particles remain.
    EXPECT_TRUE(e->isActive());
    // The last birth comes by 0.205 s and the longest life is 0.6 s, so everything is gone by
    // 0.805 s, and this run ends later than that.
    run(*e, 0.6);
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_FALSE(e->isActive());
    EXPECT_TRUE(drawn(*e).empty());
    run(*e, 5);
    EXPECT_EQ(e->particleCount(), 0u);
    // A finished effect does not remove itself from its parent, so a pointer held by the game
    // stays good until the game removes the node.
    EXPECT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(parent.children().front(), e);
}

TEST(particles_effect, EndlessEffectStaysAlive) {
    Rig rig("endless");
    // The rate is 20 / 0.5 = 40 a second and lives may last up to 0.75 s, so births can outpace
    // deaths for a while and the maximum has to hold them back.
    auto e = rig.effect("sparkle.plist",
                        with(steadyEmitter(), {{"maxParticles", real(20)},
                                               {"particleLifespan", real(0.5)},
                                               {"particleLifespanVariance", real(0.25)}}));
    // Twelve stretches of 10 s, two minutes in all, with the limits checked after each.
    for (int minute = 0; minute < 12; ++minute) {
        run(*e, 10);
        SCOPED_TRACE(minute);
        EXPECT_TRUE(e->isActive());
        EXPECT_GT(e->particleCount(), 0u);
        EXPECT_LE(e->particleCount(), 20u);
        EXPECT_EQ(drawn(*e).size(), e->particleCount());
    }
}

// Everything random in a file, run twice from scratch: the same picture.
TEST(particles_effect, TwoRunsOfOneSessionDrawAlike) {
    const Keys noisy = with(steadyEmitter(), {{"angleVariance", real(180)},
                                              {"speedVariance", real(30)},
                                              {"particleLifespanVariance", real(0.5)},
                                              {"startParticleSizeVariance", real(4)},
                                              {"startColorVarianceGreen", real(0.5)},
                                              {"rotationStartVariance", real(180)},
                                              {"radialAcceleration", real(-20)},
                                              {"tangentialAccelVariance", real(30)},
                                              {"gravityy", real(-40)},
                                              {"sourcePositionVariancex", real(10)}});
    // Each session has its own folder, engine and effect. Any random state carried over from the
    // first session would make the second one draw differently.
    auto session = [&] {
        Rig rig("twice");
        auto e = rig.effect("noisy.plist", noisy);
        e->setPosition(300, 200);
        std::vector<std::vector<plat::DrawCommand>> frames;
        for (int i = 0; i < 6; ++i) {
            run(*e, 0.25);
            // The effect moves between runs, and is drawn right after the move, so the emitter's
            // path takes part in the comparison too.
            e->setPosition(300.0f + 20.0f * static_cast<float>(i), 200);
            frames.push_back(drawn(*e));
        }
        return frames;
    };
    auto first = session();
    auto second = session();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t f = 0; f < first.size(); ++f) {
        // The counts must agree before the commands are compared pair by pair. Both lists are
        // indexed together, so particles also have to come out in the same order.
        ASSERT_EQ(first[f].size(), second[f].size()) << "frame " << f;
        for (std::size_t i = 0; i < first[f].size(); ++i) {
            const auto &a = first[f][i], &b = second[f][i];
            // Exact equality is meant: the same steps on the same numbers must give the same
            // floats. Textures are left out, since each session's engine has its own.
            EXPECT_EQ(centre(a), centre(b));
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.transform.a, b.transform.a);
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.alpha, b.alpha);
        }
    }
    // And the variances did vary: a stuck generator would pass the above.
    const auto& last = first.back();
    ASSERT_GT(last.size(), 10u);
    auto widths = std::minmax_element(last.begin(), last.end(),
                                      [](auto& a, auto& b) { return a.width < b.width; });
    EXPECT_GT(widths.second->width - widths.first->width, 1.0f);
}

// Free particles stay where they were emitted, so a moving effect leaves a
// trail; relative and grouped ones follow it.
TEST(particles_effect, MovingEffectLeavesATrail) {
    struct Case {
        int position_type;
        bool trail;
    };
    // Type 0 leaves the particles behind, while 1 and 2 carry them along with the effect.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(c.position_type);
        Rig rig("trail");
        // A lifespan of 10 s outlasts the run and, with the base maximum of 100, sets the rate to
        // 10 a second. Speed 0 keeps the particles where they are born, and a finish size of -1
        // keeps the start size, so position is the only thing that varies.
        auto e = rig.effect("star.plist",
                            with(steadyEmitter(), {{"speed", real(0)},
                                                   {"particleLifespan", real(10)},
                                                   {"finishParticleSize", real(-1)},
                                                   {"positionType", integer(c.position_type)}}));
        // 10 a second while it moves 300 points a second, for 1.05 s.
        for (plat::Ticks t = kFrame; t <= plat::toTicks(1.05); t += kFrame) {
            // The position is set before the update, to where the effect stands at the end of that
            // frame. That is why t starts at one frame and not at 0.
            e->setPosition(100.0f + 300.0f * static_cast<float>(plat::toSeconds(t)), 300);
            e->update(kFrame);
        }
        auto cmds = drawn(*e);
        ASSERT_EQ(cmds.size(), 10u);
        std::vector<float> xs;
        for (const auto& cmd : cmds) {
            EXPECT_NEAR(centre(cmd).y, 300, 1e-3);
            // Still the start size of 8 after up to a second, so -1 was not taken as a size to
            // shrink to.
            EXPECT_FLOAT_EQ(cmd.width, 8);
            xs.push_back(centre(cmd).x);
        }
        // Draw order is not part of this check, so the positions are sorted before they are
        // matched with the path.
        std::sort(xs.begin(), xs.end());
        if (c.trail) {
            // One particle every 30 points along the path.
            for (std::size_t i = 0; i < xs.size(); ++i) {
                // The first birth comes at 0.1 s, where the effect is at 100 + 300 * 0.1 = 130,
                // and each later one 0.1 s and 30 points further on.
                EXPECT_NEAR(xs[i], 130.0f + 30.0f * static_cast<float>(i), 0.5f);
            }
            // A jump far away leaves the trail where it was.
            e->setPosition(900, 100);
            auto after = drawn(*e);
            ASSERT_EQ(after.size(), 10u);
            // The last birth was at 1.0 s, at x = 400, so nothing may lie beyond that although the
            // effect is now at 900.
            for (const auto& cmd : after) EXPECT_LT(centre(cmd).x, 401);
        } else {
            // Particles that follow the effect all sit at its final position, 100 + 300 * 1.05 =
            // 415.
            for (float x : xs) EXPECT_NEAR(x, 415, 1e-3);
        }
    }
}

TEST(particles_effect, DrawsOneQuadPerParticle) {
    Rig rig("quads");
    auto e = rig.effect("fx.plist", steadyEmitter());
    e->setPosition(200, 300);
    run(*e, 0.55);
    // Fetched from the engine's own store, so comparing pointers shows that the effect draws the
    // shared texture and not a copy.
    const plat::Texture* spark = rig.engine.textures().get("spark.png");
    auto cmds = drawn(*e);
    ASSERT_EQ(cmds.size(), 27u);
    float highest = 0;
    for (const auto& c : cmds) {
        EXPECT_EQ(c.kind, plat::DrawCommand::Kind::Image);
        EXPECT_EQ(c.texture, spark);
        EXPECT_EQ(c.src_w, 4);
        EXPECT_EQ(c.src_h, 4);
        EXPECT_EQ(c.width, c.height);
        EXPECT_TRUE(c.additive);
        // The colour arrives as bytes from the file's fractions and stays the same at any age,
        // while alpha and size change.
        EXPECT_EQ(c.color, (plat::Color3{255, 128, 0}));
        // Alpha and size fall from 1 and 8 to 0 and 4 over the 2 s life.
        float age = (centre(c).y - 300) / 50;
        // The height above the emitter gives the age, since particles rise at 50 points a second.
        // One at y = 350 is 1 s old, so its alpha should be 0.5 and its width 6.
        EXPECT_NEAR(c.alpha, 1 - age / 2, 1e-3);
        EXPECT_NEAR(c.width, 8 - 2 * age, 1e-3);
        EXPECT_NEAR(centre(c).x, 200, 1e-3);
        // The oldest particle has climbed furthest, and its height shows when the first birth took
        // place: one full interval after the start, not at time 0.
        highest = std::max(highest, centre(c).y);
    }
    // The first was born 0.02 s in and has risen for 0.53 s.
    EXPECT_NEAR(highest, 300 + 50 * 0.53, 1e-2);

    // The node's opacity and colour apply on top.
    e->setOpacity(51);
    // Colours multiply channel by channel: 255, 128, 0 under 255, 0, 255 leaves 255, 0, 0. An
    // opacity of 51 out of 255 is 0.2, which bounds the alpha of even the youngest particle.
    e->setColor({255, 0, 255});
    for (const auto& c : drawn(*e)) {
        EXPECT_EQ(c.color, (plat::Color3{255, 0, 0}));
        EXPECT_LE(c.alpha, 0.2f + 1e-4f);
    }
    // Scaled to nothing, it draws nothing.
    e->setScale(0);
    // The particles still exist at this point; only their drawing is dropped.
    EXPECT_TRUE(drawn(*e).empty());
}

TEST(particles_effect, RotationAndRadialMode) {
    Rig rig("shapes");
    // With speed 0 and a constant size, the quad stays 8 by 8 around the effect's position. Start
    // and end rotation are equal, so its age does not matter.
    auto turned =
        rig.effect("turned.plist", with(steadyEmitter(), {{"speed", real(0)},
                                                          {"finishParticleSize", real(-1)},
                                                          {"rotationStart", real(90)},
                                                          {"rotationEnd", real(90)}}));
    turned->setPosition(50, 60);
    run(*turned, 0.1);
    // Guards the loop below, which would pass without checking anything if no particle had been
    // born.
    ASSERT_FALSE(drawn(*turned).empty());
    for (const auto& c : drawn(*turned)) {
        // 90 degrees clockwise: the quad's right edge points down.
        plat::Vec2 right = c.transform.apply({8, 4});
        // The point (8, 4) is the middle of the right edge. Without rotation it would land at (54,
        // 60), and a quarter turn clockwise brings it to (50, 56). Here y grows upwards, so 56 is
        // below the centre.
        EXPECT_NEAR(right.x, 50, 1e-3);
        EXPECT_NEAR(right.y, 56, 1e-3);
    }

    // Equal radii keep the distance from the centre at 40 for a particle's whole life. The turning
    // and the spread of angles move it only around the circle.
    auto ring = rig.effect("ring.plist", with(steadyEmitter(), {{"emitterType", integer(1)},
                                                                {"maxRadius", real(40)},
                                                                {"minRadius", real(40)},
                                                                {"rotatePerSecond", real(90)},
                                                                {"angleVariance", real(180)}}));
    ring->setPosition(500, 400);
    run(*ring, 1.05);
    auto cmds = drawn(*ring);
    ASSERT_EQ(cmds.size(), 52u);
    for (const auto& c : cmds) {
        // Distance is measured from the effect's position, so neither the angle nor the age of a
        // particle affects the check.
        plat::Vec2 d = centre(c) - plat::Vec2{500, 400};
        EXPECT_NEAR(std::hypot(d.x, d.y), 40, 1e-2);
    }
}

TEST(particles_effect, TexturesBesideTheFileOrEmbedded) {
    // The image exists only under fx/, while the file names plain spark.png. Loading works only if
    // the name is resolved against the particle file's own folder.
    Rig rig("textures", {"fx/spark.png"});
    auto nested = rig.effect("fx/burst.plist", steadyEmitter());
    EXPECT_TRUE(nested->loaded());

    // The file name is taken out, so the embedded image is the only texture the effect can use.
    Keys embedded = with(without(steadyEmitter(), "textureFileName"),
                         {{"textureImageData", str(base64(compress(pngOf(3, 2), true)))}});
    auto e = rig.effect("embedded.plist", embedded);
    ASSERT_TRUE(e->loaded());
    // Long enough for the first births at 50 a second. The texture is seen only through the draw
    // commands, so there has to be one.
    run(*e, 0.1);
    auto cmds = drawn(*e);
    ASSERT_FALSE(cmds.empty());
    const plat::Texture* t = cmds.front().texture;
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->ok);
    EXPECT_EQ(t->width, 3);
    EXPECT_EQ(t->height, 2);
    // The name joins the particle file and the key, which keeps it apart from the names of
    // textures loaded from image files.
    EXPECT_EQ(t->name, "embedded.plist#textureImageData");
    EXPECT_EQ(cmds.front().src_w, 3);
    // A second effect of the file shares the decoded image.
    auto again = rig.effect("embedded.plist", embedded);
    run(*again, 0.1);
    // The same pointer, not merely an equal image, so effects created again and again from one
    // file do not pile up textures.
    EXPECT_EQ(drawn(*again).front().texture, t);
    // Renderers cache by id: another embedded image, or a file's, gets its own.
    auto other = rig.effect("other.plist", embedded);
    run(*other, 0.1);
    const plat::Texture* u = drawn(*other).front().texture;
    // Both files embed identical bytes, yet they get separate textures: sharing goes by the file's
    // name and not by the image's content.
    EXPECT_NE(u->id, t->id);
    run(*nested, 0.1);
    const plat::Texture* named = drawn(*nested).front().texture;
    EXPECT_NE(named->id, t->id);
    EXPECT_NE(named->id, u->id);
}

// Whatever is wrong with a file: one line naming it and the fault, an effect
// that draws nothing, and no crash.
TEST(particles_effect, BrokenFilesLogOneLineAndDrawNothing) {
    const std::string good = plist(steadyEmitter());
    // Builds a file whose only fault is the embedded data, with no named texture beside it.
    auto embedded = [](const Bytes& data) {
        return plist(with(without(steadyEmitter(), "textureFileName"),
                          {{"textureImageData", str(base64(data))}}));
    };
    Bytes gz = compress(pngOf(2, 2), true);
    struct Case {
        std::string name;
        // Lets the row without a file be told apart from a file with unusable contents.
        std::optional<std::string> bytes;  // none: no file at all
        std::string fault;
    };
    // The garbage row gives its length because it contains zero bytes that would otherwise end the
    // string. The huge file is 33 MiB of spaces. It would fail as XML too, so the expected words
    // show that it was refused for its size instead.
    const Case cases[] = {
        {"no file", std::nullopt, "does not exist"},
        {"truncated", good.substr(0, good.size() * 2 / 3), "malformed XML"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 18), "malformed XML"},
        {"array root", "<plist version=\"1.0\"><array/></plist>", "root is not a dict"},
        {"bad number", plist(with(steadyEmitter(), {{"maxParticles", "<integer>ten</integer>"}})),
         "bad number"},
        {"missing texture", plist(with(steadyEmitter(), {{"textureFileName", str("gone.png")}})),
         "gone.png"},
        {"no texture named", plist(without(steadyEmitter(), "textureFileName")), "no texture"},
        {"bad base64", plist(with(steadyEmitter(), {{"textureImageData", str("%%%")}})), "base64"},
        {"inflate bomb", embedded(compress(Bytes(plat::kMaxInflatedSize * 2, 'A'), true)),
         "inflates beyond"},
        {"truncated gzip", embedded(Bytes(gz.begin(), gz.begin() + 20)), "truncated"},
        {"not an image", embedded(compress({'B', 'M', 1, 2, 3, 4}, false)),
         "unsupported embedded texture format"},
        {"huge file", std::string(33u << 20, ' '), "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the rig, so it is listening while the effect loads and is still there
        // when the engine is torn down.
        RecordingLog log;
        Rig rig("broken");
        const std::string file = "broken_fx.plist";
        if (c.bytes) rig.folder.write(file, *c.bytes);
        auto e = ParticleEffect::create(file);
        // Failure is reported by loaded() and never by a null pointer, so game code can add the
        // effect to the scene and step it without a check.
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->loaded());
        auto lines = log.tagged("particles");
        // Exactly one line, so an error found deep in the reader or the decoder must not be logged
        // there and then again by the effect.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, plat::LogPriority::Warn);
        EXPECT_NE(lines[0].text.find(file), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.fault), std::string::npos) << lines[0].text;
        EXPECT_FALSE(e->isActive());
        // Stepping and drawing an effect that failed to load must be harmless, and the count after
        // it shows that the warning is not repeated each frame.
        run(*e, 1);
        EXPECT_EQ(e->particleCount(), 0u);
        EXPECT_TRUE(drawn(*e).empty());
        EXPECT_EQ(log.tagged("particles").size(), 1u) << "logs again while running";
    }
}

// Whatever stands in a particle file's place, the effect is refused at once
// (a FIFO used to block the first find) with a line saying what it is.
TEST(particles_effect, OnlyARegularFileIsRead) {
    // The rows are shared test data: each gives a name to create under and the words the log
    // should use for that kind of file.
    for (const auto& odd : testsupport::kOddFiles) {
        SCOPED_TRACE(odd.name);
        RecordingLog log;
        Rig rig("odd");
        // Makes the odd files in the rig's folder with the particle suffix, so that create can be
        // given their names like those of ordinary effects.
        testsupport::makeOddFiles(rig.folder.path(), "", ".plist");
        const std::string file = std::string(odd.name) + ".plist";
        auto e = ParticleEffect::create(file);
        EXPECT_FALSE(e->loaded());
        auto lines = log.tagged("particles");
        ASSERT_EQ(lines.size(), 1u);
        // The whole line is compared here, not a fragment, so a change to the message's wording
        // has to be made in the shared table as well.
        EXPECT_EQ(lines[0].text, file + ": the file " + odd.says);
    }
}

TEST(particles_effect, WithoutAnEngineItDrawsNothing) {
    // There is no rig in this test, so no engine is current. Creation still returns an object, and
    // the single line logged names the file that was asked for.
    RecordingLog log;
    auto e = ParticleEffect::create("right_click.plist");
    EXPECT_FALSE(e->loaded());
    e->update(kFrame);
    EXPECT_TRUE(drawn(*e).empty());
    ASSERT_EQ(log.tagged("particles").size(), 1u);
    EXPECT_NE(log.tagged("particles")[0].text.find("right_click.plist"), std::string::npos);
}

// The asset pack's three effects, where the pack has been built.
TEST(particles_assets, ThePacksEffectsLoadAndDraw) {
    const std::string folder = HOG_BINARY_DIR "/assets";
    const char* files[] = {"right_click.plist", "color_star1.plist", "Object_Found_plist.plist"};
    for (const char* f : files) {
        // All three files are looked for before anything is loaded, so a pack that is absent or
        // only partly built skips the test and does not fail it.
        if (!std::filesystem::exists(folder + "/" + f)) {
            GTEST_SKIP() << "no asset pack at " << folder << " (" << f << " missing)";
        }
    }
    RecordingLog log;
    // Declared before the engine, which keeps only a pointer to it, and so destroyed after it.
    plat::PngFolderImageSource images(folder);
    plat::Engine engine({1024, 768}, backendsFor(folder, &images));
    plat::EngineScope scope(engine);
    for (const char* f : files) {
        SCOPED_TRACE(f);
        auto e = ParticleEffect::create(f);
        EXPECT_TRUE(e->loaded());
        e->setPosition(512, 384);
        // The highest count over the frames is kept, because a short effect may have drawn its
        // particles and be finished again by the last one.
        std::size_t most = 0;
        for (int i = 0; i < 30; ++i) {
            e->update(kFrame);
            most = std::max(most, drawn(*e).size());
        }
        EXPECT_GT(most, 0u);
    }
    // No complaint from either side: the particle files were read and their textures were found.
    EXPECT_TRUE(log.tagged("particles").empty());
    EXPECT_TRUE(log.tagged("assets").empty());
    // The hint marker's sparkle never ends.
    auto sparkle = ParticleEffect::create("Object_Found_plist.plist");
    // Thirty seconds of stepping, after which a file with a finite duration would normally have
    // run out.
    run(*sparkle, 30);
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_GT(sparkle->particleCount(), 0u);
}

}  // namespace
