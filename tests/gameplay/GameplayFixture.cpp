#include "gameplay/GameplayFixture.h"

#include "app/SoundManager.h"
#include "board/LevelReadFromJson.h"
#include "engine/audio/AudioEngine.h"
#include "shooting/BubbleCannon.h"
#include "support/GameSheets.h"
#include "support/LayerSupport.h"
#include "support/SoundsPlayed.h"

void GameplayFixture::loadGameCaches() {
    GameSheets::load();
}

std::string GameplayFixture::levelText(int type, const std::vector<int>& cells, int moves) {
    std::string a = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        a += (i ? "," : "") + std::to_string(cells[i]);
    a += "]";
    return "{\"leveltype\": " + std::to_string(type) +
           ", \"target\": 1, \"move\": " + std::to_string(moves) + ", \"a\": " + a + "}";
}

void GameplayFixture::TearDown() {
    layer = nullptr;
    scene = nullptr;
    harness.reset();
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
}

void GameplayFixture::startHarness(engine::Size frame) {
    layer = nullptr;
    scene = nullptr;
    harness.reset();
    GameHarness::Options options;
    options.frameSize = frame;
    harness = std::make_unique<GameHarness>(options);
    loadGameCaches();
}

void GameplayFixture::startLevel(const std::string& text, int type) {
    if (!harness)
        startHarness();
    Bubble::resetStaticElements();
    ASSERT_TRUE(LevelReadFromJson::readFromText(text, "test level"));
    scene = ScrollLevel::createScene(type, 1);
    ASSERT_TRUE(scene);
    layer = dynamic_cast<ScrollLevel*>(scene->getChildByName("scrollLayer"));
    ASSERT_NE(layer, nullptr);
    harness->runScene(scene);
    // The start-up slide switches touches off and on again.
    harness->step(3);
    engine::AudioEngine::getInstance()->setRecording(true);
}

void GameplayFixture::startLevelFile(const std::string& fixtureName) {
    if (!harness)
        startHarness();
    Bubble::resetStaticElements();
    ASSERT_TRUE(LevelReadFromJson::read_Json(fixturePath(fixtureName)));
    scene = ScrollLevel::createScene(LevelReadFromJson::levelType, 1);
    ASSERT_TRUE(scene);
    layer = dynamic_cast<ScrollLevel*>(scene->getChildByName("scrollLayer"));
    ASSERT_NE(layer, nullptr);
    harness->runScene(scene);
    harness->step(3);
    engine::AudioEngine::getInstance()->setRecording(true);
}

engine::Vec2 GameplayFixture::cellInLayer(int column, int row) const {
    return LayerSupport::cellInLayer(*layer, column, row);
}

int GameplayFixture::bubbleCount() const {
    return LayerSupport::bubbleCount(*level());
}

void GameplayFixture::loadColour(int colour) {
    LayerSupport::loadColour(*layer, colour);
}

void GameplayFixture::release(engine::Vec2 point) {
    harness->touchBegan(point);
    harness->touchEnded(point);
    harness->step(1);
}

int GameplayFixture::settle(int maxFrames) {
    return LayerSupport::settle(*harness, *layer, maxFrames);
}

Bubble* GameplayFixture::launchAt(engine::Vec2 position, engine::Vec2 direction, int colour) {
    return LayerSupport::launchAt(*layer, position, direction, colour);
}

std::vector<int> GameplayFixture::soundsPlayed() const {
    return SoundsPlayed::ids();
}
