#include "shooting/BubbleCannon.h"

#include <string>

#include <algorithm>
#include <cmath>
#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/PhysicsTags.h"
#include "app/SoundManager.h"
#include "board/Level.h"
#include "board/MyGameScene.h"

#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Label.h"
#include "gameplay/HelloWorld.h"

namespace {

constexpr float kCarrySeconds = 0.5f;
constexpr float kRecoilSeconds = 0.2f;
constexpr float kRecoilDistance = 20.f;
const engine::PhysicsMaterial kShotMaterial{0.1f, 0.5f, 0.5f};
constexpr const char* kShotBodyName = "firedBody";
constexpr float kNextFromLeftWall = 163.5f;
constexpr float kNextFromBottom = 230.f;
// A bubble being carried to the cannon is drawn over the barrel (z 2) and over the bubble it
// replaces, so the window never looks empty.
constexpr int kCarriedZ = 3;
// In a swap the next bubble flies into the glass first, quick then settling; the loaded one
// leaves from under it just as it covers the window, so both are seen moving.
constexpr float kSwapInSeconds = 0.35f;
constexpr float kWindowCoverFraction = 0.5f;
constexpr float kFrameSeconds = 1.f / 60.f;

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

// Moves a bubble to another parent without stopping the sequence that is carrying it.
void reparent(Bubble* bubble, engine::Node* parent, int z) {
    engine::RefPtr<Bubble> keep(bubble);
    bubble->removeFromParentAndCleanup(false);
    parent->addChild(bubble, z);
}

}  // namespace

engine::Vec2 BubbleCannon::nextBubblePosition() {
    return {g_visibleframeRect.getDesignRect().getMinX() + kNextFromLeftWall,
            g_visibleframeRect.bottom.y + kNextFromBottom};
}

engine::RefPtr<BubbleCannon> BubbleCannon::create(std::string_view barrelFrame,
                                                  std::string_view legFrame) {
    engine::RefPtr<BubbleCannon> cannon(new BubbleCannon());
    cannon->assembleCannon(barrelFrame, legFrame);
    return cannon;
}

BubbleCannon::~BubbleCannon() = default;

bool BubbleCannon::assembleCannon(std::string_view barrelFrame, std::string_view legFrame) {
    // A frame missing from the sheets still gives a working (invisible) part.
    auto part = [](std::string_view name) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(name);
        return sprite ? sprite : engine::Sprite::create();
    };
    glass = part(frame::CannonGlass);
    glass->setName("shotBubblePosition");
    barrel = part(barrelFrame);
    leg = part(legFrame);
    return true;
}

void BubbleCannon::spawnCannon(engine::Vec2 position, engine::Node* layer) {
    leg->setPosition(position);
    leg->setScale(0.75f);
    barrel->setPosition(position);
    barrel->setScale(0.75f);
    glass->setPosition(centreOf(barrel));
    glass->setName("bubbleglass");
    glass->setScale(0.8f);
    if (layer) {
        layer->addChild(leg, 1);
        layer->addChild(barrel, 2);
    }
    barrel->addChild(glass, 3);
}

engine::Vec2 BubbleCannon::getCannonPosition() const {
    return leg ? leg->getPosition() : engine::Vec2{};
}

void BubbleCannon::setCannonRotation(float degrees) {
    if (barrel)
        barrel->setRotation(degrees);
}

void BubbleCannon::fillCannon_Mag(HelloWorld* layer) {
    if (!layer || !layer->gameScene || !magazine.empty())
        return;
    const std::vector<int> colours = layer->gameScene->getBubbleTypeinMainbubbleMatrix();
    for (int i = 0; i < 2; ++i) {
        engine::RefPtr<Bubble> bubble = layer->gameScene->createSimpleBubble(colours);
        bubble->setName("shotbubble");
        if (i == 0) {
            bubble->setPosition(centreOf(glass));
            glass->addChild(bubble);
        } else {
            bubble->setPosition(nextBubblePosition());
            layer->addChild(bubble);
        }
        magazine.push_back(bubble);
    }
}

void BubbleCannon::reload_CannonMagBubbles(HelloWorld* layer) {
    if (!layer || !layer->gameScene)
        return;
    const std::vector<int> colours = layer->gameScene->getBubbleTypeinMainbubbleMatrix();
    if (magazine.empty())
        return;
    SoundManager::shared().PlaySound(SoundId::Shoot);

    engine::RefPtr<Bubble> shot = magazine.front();
    shot->setLocalZOrder(0);
    reparent(shot, layer, 0);
    shot->setPosition(barrel->getPosition());

    if (engine::RefPtr<engine::PhysicsBody> body =
            engine::PhysicsBody::createCircle(shot->getContentSize().width / 2, kShotMaterial)) {
        body->setName(kShotBodyName);
        body->setContactTestBitmask(bodytag::kShot);
        body->setTag(bodytag::kShot);
        body->setCollisionBitmask(1);
        body->setGravityEnable(false);
        shot->setAttachment(body);
    }
    layer->flyingBubbles.push_back(shot);

    engine::RefPtr<engine::MoveBy> kick =
        engine::MoveBy::create(kRecoilSeconds, layer->shotDirection * -kRecoilDistance);
    barrel->runAction(engine::Sequence::create({kick, kick->reverseFinite()}));

    magazine.pop_front();

    Level* level = layer->level();
    if (!magazine.empty()) {
        Bubble* next = magazine.front();
        const engine::Vec2 cannonPosition = getCannonPosition();
        const float inGlass = glass->getScale() * barrel->getScale();
        next->setLocalZOrder(kCarriedZ);
        next->runAction(engine::Sequence::create({
            engine::CallFunc::create([this] { busy = true; }),
            engine::Spawn::create({engine::MoveTo::create(kCarrySeconds, cannonPosition),
                                   engine::ScaleTo::create(kCarrySeconds, inGlass)}),
            engine::CallFunc::create([layer, level] {
                // The last move or the reached target ends the player's input for good.
                if (level && (level->moves <= 0 || layer->isTargetReached()))
                    engine::Director::getInstance()
                        ->getEventDispatcher()
                        ->removeAllTouchListeners();
            }),
            engine::CallFuncN::create([this](engine::Node* node) {
                Bubble* carried = static_cast<Bubble*>(node);
                reparent(carried, glass, 0);
                carried->setScale(1.f);
                carried->setPosition(centreOf(glass));
            }),
            engine::CallFunc::create([this, layer, colours] {
                if (!layer->gameScene)
                    return;
                engine::RefPtr<Bubble> fresh = layer->gameScene->createSimpleBubble(colours);
                fresh->setPosition(nextBubblePosition());
                fresh->setName("shot");
                layer->addChild(fresh);
                magazine.push_back(fresh);
            }),
            engine::CallFunc::create([this] { busy = false; }),
        }));
    }

    if (level) {
        --level->moves;
        if (auto* label = layer->getChildByName<engine::Label>("movesLable"))
            label->setString(std::to_string(level->moves));
    }
}

bool BubbleCannon::swap_CannonBubbles(HelloWorld* layer, engine::Touch* touch) {
    if (!layer || !touch || magazine.size() < 2)
        return false;
    const engine::Vec2 location = touch->getLocation();
    Bubble* loaded = magazine.front();
    Bubble* next = magazine.back();
    const bool onNext = next->getBoundingBox().containsPoint(layer->convertToNodeSpace(location));
    const bool onGlass =
        glass->getBoundingBox().containsPoint(barrel->convertToNodeSpace(location));
    if (!onNext && !onGlass)
        return false;
    SoundManager::shared().PlaySound(SoundId::Swap);

    const engine::Vec2 cannonPosition = getCannonPosition();
    const engine::Vec2 nextPosition = nextBubblePosition();
    // A bubble covers the window while its centre is within half its drawn radius of the
    // glass's. The incoming one (eased out) covers it from `covered` on; the outgoing one
    // (eased in) starts so late that it uncovers it a frame after that, however far apart the
    // screen's shape puts the two places.
    const float distance = std::max(1.f, cannonPosition.distance(nextPosition));
    const float shownRadius = loaded->getContentSize().width / 2 * glass->getScale() *
                              barrel->getScale() * kWindowCoverFraction;
    const float q = std::sqrt(std::min(0.25f, shownRadius / distance));
    const float covered = kSwapInSeconds * (1.f - q);
    const float leaveAt =
        std::clamp((covered - kCarrySeconds * q) / (1.f - q) + kFrameSeconds, 0.f, covered);

    // In the glass a bubble is drawn at the glass's and the barrel's scale; on the way it grows
    // or shrinks between that and its own size, so it never jumps as it changes parent.
    const float inGlass = glass->getScale() * barrel->getScale();
    reparent(loaded, layer, 2);
    loaded->setPosition(cannonPosition);
    loaded->setScale(inGlass);
    loaded->runAction(engine::Sequence::create({
        engine::DelayTime::create(leaveAt),
        engine::EaseQuadraticActionIn::create(engine::Spawn::create({
            engine::MoveTo::create(kCarrySeconds - leaveAt, nextPosition),
            engine::ScaleTo::create(kCarrySeconds - leaveAt, 1.f),
        })),
        engine::CallFuncN::create([](engine::Node* node) {
            node->setPosition(nextBubblePosition());
            node->setScale(1.f);
            node->setLocalZOrder(0);
        }),
    }));

    next->setLocalZOrder(kCarriedZ);
    next->runAction(engine::Sequence::create({
        engine::CallFunc::create([this] { busy = true; }),
        engine::EaseQuadraticActionOut::create(engine::Spawn::create({
            engine::MoveTo::create(kSwapInSeconds, cannonPosition),
            engine::ScaleTo::create(kSwapInSeconds, inGlass),
        })),
        engine::DelayTime::create(kCarrySeconds - kSwapInSeconds),
        engine::CallFuncN::create([this](engine::Node* node) {
            Bubble* carried = static_cast<Bubble*>(node);
            reparent(carried, glass, 0);
            carried->setScale(1.f);
            carried->setPosition(centreOf(glass));
        }),
        engine::CallFunc::create([this] { busy = false; }),
    }));

    std::swap(magazine.front(), magazine.back());
    return true;
}
