// Recording and playing a session, on a probe screen that notes every touch it hears and the
// tick it heard it in: no game rules involved, only the engine's input and ticks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

struct Heard {
    uint64_t tick;
    char phase;
    engine::Vec2 point;
    bool operator==(const Heard& o) const {
        return tick == o.tick && phase == o.phase && point.x == o.point.x && point.y == o.point.y;
    }
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.phase << "@" << h.tick << "(" << h.point.x << ", " << h.point.y << ")";
}

// Hears touches the way the gameplay layer does: one listener on a layer, owning every touch.
class ProbeLayer : public engine::Layer {
  public:
    static engine::RefPtr<ProbeLayer> create() {
        return engine::RefPtr<ProbeLayer>(new ProbeLayer());
    }
    void listen() {
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](engine::Touch* t) {
            note('b', t);
            return true;
        };
        l->onTouchMoved = [this](engine::Touch* t) { note('m', t); };
        l->onTouchEnded = [this](engine::Touch* t) { note('e', t); };
        engine::Director::getInstance()
            ->getEventDispatcher()
            ->addEventListenerWithSceneGraphPriority(l, this);
    }
    uint64_t base = 0;
    std::vector<Heard> heard;

  private:
    void note(char phase, engine::Touch* t) {
        heard.push_back(
            {engine::Director::getInstance()->getTotalTicks() - base, phase, t->getLocation()});
    }
};

engine::RefPtr<ProbeLayer> showProbe(GameHarness& harness) {
    auto scene = engine::Scene::create();
    auto probe = ProbeLayer::create();
    scene->addChild(probe);
    harness.runScene(scene);
    probe->listen();
    probe->base = harness.director()->getTotalTicks();
    return probe;
}

// What the player did: a drag, a tap, the game taking every touch listener away (as it does
// when a level ends) and putting one back, then another tap.
void play(GameHarness& harness, ProbeLayer& probe) {
    harness.touchBegan({100, 500});
    harness.step(1);
    harness.touchMoved({120, 510});
    harness.touchMoved({140, 520.5f});
    harness.step(2);
    harness.touchEnded({141.25f, 521});
    harness.step(5);
    harness.tap({384, 700});
    harness.step(1);
    harness.director()->getEventDispatcher()->removeAllTouchListeners();
    harness.step(1);
    probe.listen();
    harness.step(3);
    harness.tap({600, 900});
    harness.step(4);
}

class ReplaySessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starpop-session-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
        file = folder + "/session.json";
    }
    void TearDown() override {
        ReplaySession::stop();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string folder, file;
};

TEST_F(ReplaySessionTest, PlaybackDeliversTheRecordedTouchesAtTheSameTicks) {
    std::vector<Heard> recorded;
    {
        GameHarness harness;
        harness.step(2);
        ASSERT_TRUE(ReplaySession::startRecording(file, 77, 5, {1080, 1920}));
        auto probe = showProbe(harness);
        play(harness, *probe);
        ReplaySession::stop();
        recorded = probe->heard;
    }
    // The game hears each touch at the start of the tick after it arrived, the moves in order.
    const std::vector<Heard> expected = {
        {0, 'b', {100, 500}},     {1, 'm', {120, 510}},  {1, 'm', {140, 520.5f}},
        {3, 'e', {141.25f, 521}}, {8, 'b', {384, 700}},  {8, 'e', {384, 700}},
        {13, 'b', {600, 900}},    {13, 'e', {600, 900}},
    };
    EXPECT_EQ(recorded, expected);

    Replay replay;
    std::string error;
    ASSERT_TRUE(replay.readFromFile(file, error)) << error;
    EXPECT_EQ(replay.seed, 77u);
    EXPECT_EQ(replay.level, 5);
    EXPECT_EQ(replay.events.size(), expected.size());
    EXPECT_EQ(replay.frames, 17u);

    GameHarness harness;
    harness.step(5);  // a session may start at any tick
    ReplaySession::startPlayback(replay);
    auto probe = showProbe(harness);
    // The player's own touches do not count while the replay plays.
    harness.tap({10, 10});
    harness.step(static_cast<int>(replay.frames));
    EXPECT_EQ(probe->heard, expected);
    EXPECT_TRUE(ReplaySession::isPlaybackFinished());
    // Once it has run out, the player has the game again.
    harness.tap({50, 60});
    harness.step(1);
    ASSERT_FALSE(probe->heard.empty());
    EXPECT_EQ(probe->heard.back().point.x, 50.f);
}

TEST_F(ReplaySessionTest, ARecordingThatCannotBeWrittenRecordsNothing) {
    GameHarness harness;
    EXPECT_FALSE(
        ReplaySession::startRecording(folder + "/missing/session.json", 1, 0, {1080, 1920}));
    EXPECT_FALSE(ReplaySession::isRecording());
    auto probe = showProbe(harness);
    harness.tap({200, 300});
    harness.step(1);
    // Straight to the game, in the same tick's input, as without a recording.
    ASSERT_EQ(probe->heard.size(), 2u);
    EXPECT_EQ(probe->heard[0].tick, 0u);
}

}  // namespace
