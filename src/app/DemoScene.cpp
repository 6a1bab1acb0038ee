#include "app/DemoScene.h"

#include <string>

#include "app/AppVisibleGameFrame.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {

constexpr int kColours = 9;
constexpr float kBubbleSize = 57.f;
// Stand-in colours for a build without generated assets, so the screen still shows bubbles.
constexpr Color3B kFallbackColours[kColours] = {
    {230, 60, 60},  {60, 140, 230}, {70, 200, 90},   {240, 210, 60},  {170, 80, 220},
    {250, 140, 40}, {60, 210, 210}, {240, 110, 180}, {200, 200, 200},
};

}  // namespace

RefPtr<Scene> DemoScene::createScene() {
    auto scene = Scene::create();
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

RefPtr<DemoScene> DemoScene::create() {
    RefPtr<DemoScene> layer(new DemoScene());
    return layer->init() ? layer : nullptr;
}

bool DemoScene::init() {
    setName("DemoScene");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("animations/Bubbles.plist",
                                                             "animations/Bubbles.png");

    const Vec2 centre = g_visibleframeRect.center;
    if (auto background = Sprite::create("res/planetpagebg.jpg")) {
        background->setPosition(centre);
        addChild(background, -1);
    }
    if (auto icon = Sprite::create("res/icon.png")) {
        icon->setName("icon");
        icon->setPosition(centre);
        icon->setScale(2.f);
        addChild(icon, 1);
        // A slow breath, so the screen is visibly alive.
        auto breathe = ScaleTo::create(1.2f, 2.15f);
        auto back = ScaleTo::create(1.2f, 2.f);
        icon->runAction(RepeatForever::create(Sequence::create({breathe, back})));
    }
    for (int i = 0; i < kDriftingBubbles; ++i)
        addDriftingBubble();

    auto touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* touch) {
        dropBubble(touch->getLocation());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches,
                                                                                          this);
    return true;
}

RefPtr<Sprite> DemoScene::makeBubble(int colour) {
    const std::string frame = std::to_string(colour) + ".png";
    if (SpriteFrameCache::getInstance()->findSpriteFrame(frame)) {
        if (auto bubble = Sprite::createWithSpriteFrameName(frame))
            return bubble;
    }
    auto plain = Sprite::create();
    plain->setTextureRect({0, 0, kBubbleSize, kBubbleSize});
    plain->setColor(kFallbackColours[colour]);
    return plain;
}

void DemoScene::addDriftingBubble() {
    Random& random = Random::global();
    const AppVisibleGameFrame& f = g_visibleframeRect;
    auto bubble = makeBubble(random.nextInt(0, kColours - 1));
    bubble->setName(kBubbleName);
    bubble->setPosition(
        random.nextFloat(f.originX + kBubbleSize, f.originX + f.width - kBubbleSize),
        random.nextFloat(f.originY + kBubbleSize, f.originY + f.height - kBubbleSize));
    bubble->setScale(random.nextFloat(0.8f, 1.4f));
    addChild(bubble);

    const Vec2 drift{random.nextFloat(-60.f, 60.f), random.nextFloat(-80.f, 80.f)};
    RefPtr<ActionInterval> there = MoveBy::create(random.nextFloat(1.5f, 3.f), drift);
    RefPtr<ActionInterval> back = refCast<ActionInterval>(there->reverse());
    bubble->runAction(RepeatForever::create(Sequence::create(
        {EaseQuadraticActionOut::create(there), EaseQuadraticActionOut::create(back)})));
    bubble->runAction(RepeatForever::create(RotateBy::create(random.nextFloat(4.f, 8.f), 360.f)));
}

Sprite* DemoScene::dropBubble(Vec2 position) {
    auto bubble = makeBubble(Random::global().nextInt(0, kColours - 1));
    bubble->setName(kTapBubbleName);
    bubble->setPosition(position);
    bubble->setScale(0.2f);
    addChild(bubble, 2);

    // Pops in, hops twice, then fades and removes itself.
    auto popIn = EaseBackOut::create(ScaleTo::create(0.25f, 1.3f));
    RefPtr<ActionInterval> hop = MoveBy::create(0.2f, {0, 60});
    auto land = EaseQuadraticActionOut::create(refCast<ActionInterval>(hop->reverse()));
    auto fade = Spawn::create({FadeOut::create(0.5f), ScaleTo::create(0.5f, 1.8f)});
    bubble->runAction(Sequence::create(
        {popIn, hop, land, hop->cloneFinite(), land->cloneFinite(), fade, RemoveSelf::create()}));
    return bubble.get();
}
