#include "menus/MainPageMotion.h"

#include <string>

#include "app/AppVisibleGameFrame.h"
#include "board/Bubble.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

using engine::Vec2;

namespace {

constexpr float kTitleRise = 10.f;
constexpr float kPlayGrowth = 1.06f;
constexpr float kPlayBreathSeconds = 0.45f;
constexpr float kBubbleRise = 110.f;
constexpr float kBubbleSeconds = 1.6f;
constexpr float kBubbleStagger = 0.25f;
constexpr float kBubbleScale = 0.55f;
static_assert(kBubbleStagger * (MainPageMotion::kRisingBubbles - 1) + kBubbleSeconds <=
              MainPageMotion::kGreetingSeconds);
// Across the bottom of the screen, as shares of the column's width, and above its bottom edge.
constexpr float kBubbleX[MainPageMotion::kRisingBubbles] = {0.18f, 0.64f, 0.4f, 0.86f};
constexpr float kBubbleY[MainPageMotion::kRisingBubbles] = {150.f, 120.f, 90.f, 165.f};
constexpr int kBubbleColour[MainPageMotion::kRisingBubbles] = {2, 5, 0, 3};

engine::RefPtr<engine::Sequence> once(
    std::initializer_list<engine::RefPtr<engine::FiniteTimeAction>> moves) {
    return engine::Sequence::create(std::vector<engine::RefPtr<engine::FiniteTimeAction>>(moves));
}

}  // namespace

void MainPageMotion::start(engine::Node* title, engine::Node* play) {
    if (title)
        floatTitle(title);
    if (play)
        breathe(play);
}

void MainPageMotion::floatTitle(engine::Node* title) {
    const float half = kGreetingSeconds / 2;
    title->runAction(once(
        {engine::EaseQuadraticActionOut::create(engine::MoveBy::create(half, {0.f, kTitleRise})),
         engine::EaseQuadraticActionIn::create(engine::MoveBy::create(half, {0.f, -kTitleRise}))}));
}

void MainPageMotion::breathe(engine::Node* play) {
    const float rest = play->getScale();
    play->runAction(once({engine::EaseQuadraticActionOut::create(
                              engine::ScaleTo::create(kPlayBreathSeconds, rest * kPlayGrowth)),
                          engine::EaseQuadraticActionIn::create(
                              engine::ScaleTo::create(kPlayBreathSeconds, rest))}));
}

void MainPageMotion::addRisingBubbles(engine::Node* page) {
    if (!page)
        return;
    // Across the portrait column, where the planet's horizon is on every screen shape.
    const engine::Rect& column = g_visibleframeRect.column;
    const float bottom = g_visibleframeRect.visibleRect.getMinY();
    for (int i = 0; i < kRisingBubbles; ++i) {
        engine::RefPtr<engine::Sprite> bubble = engine::Sprite::createWithSpriteFrameName(
            Bubble::get_Bubble_ImageName(kBubbleColour[i], 0));
        if (!bubble)
            continue;
        const Vec2 from{column.getMinX() + column.size.width * kBubbleX[i], bottom + kBubbleY[i]};
        bubble->setName(kRisingBubbleName);
        bubble->setScale(kBubbleScale);
        bubble->setPosition(from);
        bubble->setOpacity(0);
        page->addChild(bubble);
        const float wait = kBubbleStagger * static_cast<float>(i);
        const float fade = kBubbleSeconds / 4;
        bubble->runAction(once(
            {engine::DelayTime::create(wait),
             engine::Spawn::create(
                 {engine::EaseQuadraticActionOut::create(
                      engine::MoveBy::create(kBubbleSeconds, {0.f, kBubbleRise})),
                  engine::Sequence::create({engine::FadeIn::create(fade),
                                            engine::DelayTime::create(kBubbleSeconds - 2 * fade),
                                            engine::FadeOut::create(fade)})}),
             engine::CallFuncN::create([from](engine::Node* node) { node->setPosition(from); })}));
    }
}
