#include "board/Bubble.h"

#include <array>
#include <string_view>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/Random.h"
#include "engine/render/AnimationCache.h"

std::vector<int> Bubble::simpleBubbleIMageIds = {0, 1, 2, 3, 4, 5, 6, 7, 8};

int Bubble::ROW_GAP = 8;
int Bubble::Total_ScreenRows = 0;
int Bubble::usable_ScreenRows = 0;
int Bubble::rowOffset = 0;
int Bubble::column_offset = 0;
int Bubble::column_rightoffset = 0;
int Bubble::rotateRowoffset = 0;
float Bubble::BubbleGrid_OriginX = 0.f;

namespace {

using Names = std::vector<std::string_view>;

// Picture names per category, indexed by the image id's units digit.
const std::array<Names, 6> kImageNames = {{
    {frame::SimpleBubble0, frame::SimpleBubble1, frame::SimpleBubble2, frame::SimpleBubble3,
     frame::SimpleBubble4, frame::SimpleBubble5, frame::SimpleBubble6, frame::SimpleBubble7,
     frame::SimpleBubble8},
    {frame::HurdleBubble, frame::EmptyBubble, frame::EmptyBubble, frame::BombBubble,
     frame::ZombieBubble, frame::GearBubble, frame::EmptyBubble, frame::WoodBubble,
     frame::CrackedWoodBubble},
    {frame::RowEliminatorBubble, frame::CannonBombBubble, frame::RainbowBubble,
     frame::QuestionBubble, frame::BonusBubble},
    {frame::CageBlur, frame::HexagonCage, frame::ReaperCell, frame::BaseCage},
    {frame::SpelledBubble},
    {frame::FreezedBubble},
}};

bool isOdd(int row) {
    return (row & 1) != 0;
}

}  // namespace

engine::RefPtr<Bubble> Bubble::create() {
    return engine::RefPtr<Bubble>(new Bubble());
}

Bubble::~Bubble() = default;

void Bubble::init_Bubble(int newRow, int newColumn, int newImageId) {
    row = newRow;
    column = newColumn;
    imageId = newImageId;
    const int quotient = newImageId / 10;
    if (quotient >= kSimple && quotient <= kFreezed)
        category = quotient;
}

std::string Bubble::get_Bubble_ImageName(int digit, int category) {
    switch (category) {
        case kSimple: {
            if (digit == 9)
                digit = 0;
            if (digit < 0 || digit >= static_cast<int>(simpleBubbleIMageIds.size()))
                return {};
            const int index = simpleBubbleIMageIds[static_cast<size_t>(digit)];
            const Names& names = kImageNames[kSimple];
            if (index < 0 || index >= static_cast<int>(names.size()))
                return {};
            return std::string(names[static_cast<size_t>(index)]);
        }
        case kObstacle:
        case kPower:
        case kCage: {
            const Names& names = kImageNames[static_cast<size_t>(category)];
            if (digit < 0 || digit >= static_cast<int>(names.size()))
                return {};
            return std::string(names[static_cast<size_t>(digit)]);
        }
        case kSpelled:
        case kFreezed:
            return std::string(kImageNames[static_cast<size_t>(category)][0]);
        default:
            return {};
    }
}

void Bubble::initBubbleImageIds() {
    simpleBubbleIMageIds.clear();
    for (int i = 0; i < static_cast<int>(kImageNames[kSimple].size()); ++i)
        simpleBubbleIMageIds.push_back(i);
}

void Bubble::setPictureFromImageId() {
    const std::string name = get_Bubble_ImageName(imageId % 10, category);
    if (!name.empty())
        setSpriteFrame(name);
}

void Bubble::reset_gridPosition(engine::Vec2 gridPosition) {
    row = static_cast<int>(gridPosition.y);
    column = static_cast<int>(gridPosition.x);
}

void Bubble::set_BubblePosition() {
    setPosition(
        calculate_Spritepos(engine::Vec2{static_cast<float>(column), static_cast<float>(row)}));
}

engine::Vec2 Bubble::calculate_Spritepos(engine::Vec2 gridPosition) {
    const int r = static_cast<int>(gridPosition.y);
    const int c = static_cast<int>(gridPosition.x);
    const double half = isOdd(r) ? 1.0 : 0.5;
    const double x = static_cast<double>(BubbleGrid_OriginX) - kCellWidth * column_offset +
                     (c + half) * kCellWidth;
    // Rows hang from the top of the visible area, which lies originY above its height. (Adding
    // originY twice, or leaving it out of the way back, put the top row under the panels on
    // screens wider than 768:1165 and snapped shots into the wrong rows there.)
    const double y = static_cast<double>(g_visibleframeRect.originY) + g_visibleframeRect.height +
                     kCellWidth * rotateRowoffset - kTopMargin - kRowPitch * r - kRowPitch / 2;
    return {static_cast<float>(x), static_cast<float>(y)};
}

engine::Vec2 Bubble::getPosition_InGrid(engine::Vec2 position, engine::Node* /*layer*/) {
    const double top = static_cast<double>(g_visibleframeRect.originY) + g_visibleframeRect.height +
                       kCellWidth * rotateRowoffset - kTopMargin;
    const int r = static_cast<int>((top - position.y) / kRowPitch);
    const double shift = isOdd(r) ? 0.5 : 0.0;
    const int c = static_cast<int>((position.x - static_cast<double>(BubbleGrid_OriginX) +
                                    kCellWidth * column_offset - kCellWidth * shift) /
                                   kCellWidth);
    return {static_cast<float>(c), static_cast<float>(r)};
}

void Bubble::resetStaticElements() {
    Total_ScreenRows = 0;
    rowOffset = 0;
    usable_ScreenRows = 0;
    column_offset = 0;
    column_rightoffset = 0;
    rotateRowoffset = 0;
    ROW_GAP = 8;
}

int Bubble::shiftRowOffsetForEmptyRows(int emptyRows) {
    const int wanted = emptyRows - 1;
    if (wanted <= 0)
        return 0;
    if (rowOffset >= wanted) {
        rowOffset -= wanted;
        return wanted;
    }
    const int shown = rowOffset > 0 ? rowOffset : 0;
    rowOffset = 0;
    return shown;
}

void Bubble::simpleToZombiebubble() {
    engine::Animation* sway =
        engine::AnimationCache::getInstance()->getAnimation(animation::Zombie);
    if (!sway)
        return;
    engine::RefPtr<engine::Animate> forwards = engine::Animate::create(sway);
    if (!forwards)
        return;
    // Neighbouring zombies sway out of step.
    engine::RefPtr<engine::ActionInterval> look = forwards;
    if (engine::Random::global().nextInt(1, 2) == 1)
        look = engine::refCast<engine::ActionInterval>(forwards->reverse());
    if (look)
        runAction(engine::RepeatForever::create(look));
}

void Bubble::breakwoodBubble() {
    setSpriteFrame(frame::CrackedWoodBubble);
}

void Bubble::freezedtoSimple() {
    if (category != kFreezed)
        return;
    imageId = imageId % (category * 10);
    category = kSimple;
    setPictureFromImageId();
    removeAllChildren();
}
