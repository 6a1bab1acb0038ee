#include "gameplay/GameplayFixture.h"

#include "app/PhysicsTags.h"
#include "app/SoundManager.h"
#include "board/LevelReadFromJson.h"
#include "engine/audio/AudioEngine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "shooting/BubbleCannon.h"

void GameplayFixture::loadGameCaches() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->findSpriteFrame("0.png"))
        return;
    for (const char* sheet :
         {"animations/bubblenewbirst", "animations/newlightining", "animations/electric-ball",
          "animations/bubbleseteffect", "animations/boombastic-wh", "animations/blastcircular",
          "animations/Bubbles", "animations/glare-reveal", "Panel/Panels"}) {
        const std::string name(sheet);
        frames->addSpriteFramesWithFile(name + ".plist", name + ".png");
    }
    engine::AnimationCache::getInstance()->addAnimationsWithFile("animations/animations.plist");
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
    const engine::Vec2 p = Bubble::calculate_Spritepos(
        engine::Vec2{static_cast<float>(column), static_cast<float>(row)});
    return layer->convertToNodeSpace(board()->convertToWorldSpace(p));
}

int GameplayFixture::bubbleCount() const {
    int n = 0;
    for (const auto& slots : level()->bubbleMatrix)
        for (const auto& b : slots)
            n += b ? 1 : 0;
    return n;
}

void GameplayFixture::loadColour(int colour) {
    Bubble* loaded = layer->bubbleCannon->magazine.front();
    loaded->init_Bubble(-1, -1, colour);
    loaded->setPictureFromImageId();
}

void GameplayFixture::release(engine::Vec2 point) {
    harness->touchBegan(point);
    harness->touchEnded(point);
    harness->step(1);
}

int GameplayFixture::settle(int maxFrames) {
    int frames = 0;
    while (frames < maxFrames && (!layer->flyingBubbles.empty() || layer->bubbleCannon->busy ||
                                  !layer->matchQueue.empty())) {
        harness->step(1);
        ++frames;
    }
    return frames;
}

Bubble* GameplayFixture::launchAt(engine::Vec2 position, engine::Vec2 direction, int colour) {
    engine::RefPtr<Bubble> shot = Bubble::create();
    shot->init_Bubble(-1, -1, colour);
    shot->setPictureFromImageId();
    shot->setPosition(position);
    engine::RefPtr<engine::PhysicsBody> body =
        engine::PhysicsBody::createCircle(shot->getContentSize().width / 2);
    body->setName("firedBody");
    body->setContactTestBitmask(bodytag::kShot);
    body->setCollisionBitmask(1);
    body->setGravityEnable(false);
    shot->setAttachment(body);
    layer->addChild(shot);
    layer->flyingBubbles.push_back(shot);
    layer->shotDirection = direction.getNormalized();
    return shot;
}

std::vector<int> GameplayFixture::soundsPlayed() const {
    std::vector<int> ids;
    for (const engine::AudioRequest& r :
         engine::AudioEngine::getInstance()->getRecordedRequests()) {
        if (r.kind != engine::AudioRequest::Kind::PlayEffect)
            continue;
        for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id)
            if (r.file == SoundManager::fileForSound(id))
                ids.push_back(id);
    }
    return ids;
}
