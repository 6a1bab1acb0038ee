#include "shooting/MyRay.h"

#include <cmath>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "board/Level.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "gameplay/HelloWorld.h"

int MyRay::totalcirclePoints = 50;

namespace {

constexpr float kDegreesToRadians = 0.0174533f;
// The walls mirror the path about the centre line of a bubble touching them.
constexpr float kWallInset = 28.f;
constexpr float kMirrorOffset = 57.f;

}  // namespace

void MyRay::add_AimHelper(HelloWorld* layer) {
    if (!layer || !layer->bubbleCannon)
        return;
    origin = layer->bubbleCannon->getCannonPosition();
    dots.clear();
    for (int i = 0; i < totalcirclePoints; ++i) {
        engine::RefPtr<engine::Sprite> dot = engine::Sprite::create(image::AimDot);
        // A missing picture must not leave holes in the path the layout walks.
        if (!dot)
            dot = engine::Sprite::create();
        dot->setPosition(origin + engine::Vec2{0.f, kDotSpacing * static_cast<float>(i)});
        layer->addChild(dot, 1);
        dots.push_back(dot);

        // A pulse runs outward one dot per 0.1 s, then every dot repeats on its own beat.
        const float lead = 0.1f * static_cast<float>(i);
        dot->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::DelayTime::create(lead),
            engine::ScaleBy::create(0.1f, 4.f),
            engine::ScaleTo::create(0.1f, 1.f),
            engine::DelayTime::create(0.1f * static_cast<float>(totalcirclePoints)),
        })));
    }
}

engine::Vec2 MyRay::dotPosition(engine::Vec2 from, float angleDegrees, int index, float minX,
                                float maxX) {
    const float radians = angleDegrees * kDegreesToRadians;
    const float reach = kDotSpacing * static_cast<float>(index);
    engine::Vec2 p{from.x + reach * std::cos(radians), from.y + reach * std::sin(radians)};
    // One bounce only: a mirrored point is not tested against the other wall.
    if (p.x < minX + kWallInset)
        p.x = 2.f * minX + kMirrorOffset - p.x;
    else if (p.x > maxX - kWallInset)
        p.x = 2.f * maxX - kMirrorOffset - p.x;
    return p;
}

void MyRay::update(HelloWorld* layer, float angleDegrees) {
    unhideRay();
    if (!layer)
        return;
    Level* level = layer->level();
    engine::Layer* board = layer->boardLayer();
    const engine::Rect walls = g_visibleframeRect.getDesignRect();
    const float minX = walls.getMinX();
    const float maxX = walls.getMaxX();

    bool blocked = false;
    for (size_t i = 0; i < dots.size(); ++i) {
        const engine::Vec2 p = dotPosition(origin, angleDegrees, static_cast<int>(i), minX, maxX);
        dots[i]->setPosition(p);
        if (!blocked && level && board) {
            const engine::Vec2 q = board->convertToNodeSpace(layer->convertToWorldSpace(p));
            const engine::Vec2 cell = Bubble::getPosition_InGrid(q, board);
            if (HelloWorld::check_IsvalidPosition(cell)) {
                const int row = static_cast<int>(cell.y);
                const int column = static_cast<int>(cell.x);
                if (level->bubbleAt(row, column)) {
                    blocked = true;
                } else {
                    for (const engine::Vec2& n :
                         HelloWorld::neighbour_BubblesPositionList(row, column)) {
                        if (n.x == -1.f)
                            continue;
                        const Bubble* near =
                            level->bubbleAt(static_cast<int>(n.y), static_cast<int>(n.x));
                        if (near && near->getPosition().distance(q) < kBlockDistance) {
                            blocked = true;
                            break;
                        }
                    }
                }
            }
        }
        if (blocked)
            dots[i]->setOpacity(0);
    }
}

void MyRay::hideRay() {
    for (const engine::RefPtr<engine::Sprite>& dot : dots)
        dot->setOpacity(0);
}

void MyRay::unhideRay() {
    for (const engine::RefPtr<engine::Sprite>& dot : dots)
        dot->setOpacity(255);
}
