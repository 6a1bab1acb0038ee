#include "board/MyGameScene.h"

#include <algorithm>
#include <cmath>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/PhysicsTags.h"
#include "app/SoundManager.h"
#include "board/BoardGrid.h"
#include "board/BoardHost.h"
#include "board/LevelReadFromJson.h"
#include "engine/actions/Animate.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Where decorations sit inside a bubble picture of 57 x 57.
const engine::Vec2 kBubbleMiddle{28, 28};
const engine::PhysicsMaterial kFallingMaterial{0.1f, 1.0f, 5.0f};

engine::Vec2 cell(int column, int row) {
    return {static_cast<float>(column), static_cast<float>(row)};
}

void runForever(engine::Node* node, engine::RefPtr<engine::ActionInterval> action) {
    if (node && action)
        node->runAction(engine::RepeatForever::create(std::move(action)));
}

void runCachedAnimationForever(engine::Node* node, const char* name) {
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    if (animation)
        runForever(node, engine::Animate::create(animation));
}

// The level files only place colours 0-4; a draw from nothing falls back to them.
int fallbackColour() {
    return engine::Random::global().nextInt(0, 4);
}

int drawColour(const std::vector<int>& colours) {
    if (colours.empty())
        return fallbackColour();
    const int last = static_cast<int>(colours.size()) - 1;
    return colours[static_cast<size_t>(engine::Random::global().nextInt(0, last))];
}

}  // namespace

MyGameScene::MyGameScene(engine::Node* parentLayer, int levelNumber, int gameType) {
    boardLayer = engine::Layer::create();
    boardLayer->setName("bubbleLayer");
    if (parentLayer)
        parentLayer->addChild(boardLayer);
    boardLayer->setTag(kBoardLayerTag);
    level = std::make_unique<Level>(levelNumber, gameType);
    setGrid_Dimensions();
}

MyGameScene::~MyGameScene() = default;

std::unique_ptr<MyGameScene> MyGameScene::buildScrollBoard(engine::Node* parentLayer,
                                                           int levelNumber, int gameType) {
    Bubble::column_offset = 0;
    auto board = std::make_unique<MyGameScene>(parentLayer, levelNumber, gameType);
    board->add_Images_For_Bubbles();
    board->set_Rowoffset();
    return board;
}

std::unique_ptr<MyGameScene> MyGameScene::buildRotatingBoard(engine::Node* parentLayer,
                                                             int levelNumber) {
    // Three columns cut off on the left and one on the right; drawn three rows higher.
    Bubble::column_offset = 3;
    Bubble::rotateRowoffset = 3;
    Bubble::column_rightoffset = 1;
    auto board = std::make_unique<MyGameScene>(parentLayer, levelNumber, Level::ROTATING);
    board->set_Rowoffset();
    board->add_Images_For_Bubbles();
    if (!board->level->anchorList.empty())
        board->setLayer_AnchorPoint(board->level->anchorList.front());
    return board;
}

engine::Node* MyGameScene::addAnchorCharacter(engine::Node* parent, const std::string& name) const {
    if (!parent || level->anchorList.empty())
        return nullptr;
    const engine::Vec2 a = level->anchorList.front();
    const Bubble* anchor = level->bubbleAt(static_cast<int>(a.y), static_cast<int>(a.x));
    if (!anchor)
        return nullptr;
    engine::RefPtr<engine::SkeletonAnimation> kitty =
        engine::SkeletonAnimation::createWithFile(skeleton::KittyJson, skeleton::KittyAtlas, 1.f);
    if (!kitty)
        return nullptr;
    kitty->setName(name);
    kitty->setAnimation(0, "animation", true);
    kitty->setScale(0.35f);
    // The board turns about the anchor, so the anchor, and the kitty over it, never move.
    kitty->setPosition(
        parent->convertToNodeSpace(boardLayer->convertToWorldSpace(anchor->getPosition())));
    parent->addChild(kitty, 1);
    return kitty.get();
}

std::unique_ptr<MyGameScene> MyGameScene::buildBoard(engine::Node* parentLayer, int levelNumber,
                                                     int gameType) {
    if (gameType == Level::ROTATING)
        return buildRotatingBoard(parentLayer, levelNumber);
    return buildScrollBoard(parentLayer, levelNumber, gameType);
}

BoardHost* MyGameScene::host() const {
    BoardHost* h = boardLayer ? dynamic_cast<BoardHost*>(boardLayer->getParent()) : nullptr;
    if (!h && !warnedNoHost_) {
        // Targets and magazine colours would silently go missing.
        ENGINE_LOGW("board: the board layer's parent is not a BoardHost");
        warnedNoHost_ = true;
    }
    return h;
}

// ---- grid metrics ------------------------------------------------------------------------

void MyGameScene::setGrid_Dimensions() {
    const float height = g_visibleframeRect.height;
    const int columns = LevelReadFromJson::total_column;
    Bubble::Total_ScreenRows = static_cast<int>(height / Bubble::kRowPitch);
    Bubble::usable_ScreenRows = Bubble::Total_ScreenRows - Bubble::ROW_GAP - 2;
    const int cellWidth = static_cast<int>(Bubble::kCellWidth);
    Bubble::BubbleGrid_OriginX =
        g_visibleframeRect.center.x -
        static_cast<float>((columns - Bubble::column_offset) * cellWidth / 2) - 14.25f;
    // A half cell wider than the columns, so the shifted odd rows fit between the walls.
    const int playColumns =
        std::max(0, columns - Bubble::column_offset - Bubble::column_rightoffset);
    g_visibleframeRect.setDesignRect(
        engine::Size{static_cast<float>(playColumns * cellWidth + 28), height});
}

void MyGameScene::set_Rowoffset() {
    if (Bubble::usable_ScreenRows < LevelReadFromJson::total_row)
        Bubble::rowOffset = LevelReadFromJson::total_row - Bubble::usable_ScreenRows;
}

void MyGameScene::setLayer_AnchorPoint(engine::Vec2 gridPosition) {
    const Bubble* bubble =
        level->bubbleAt(static_cast<int>(gridPosition.y), static_cast<int>(gridPosition.x));
    // Without a bubble there, the cell's centre is where it would be.
    const engine::Vec2 pivot =
        bubble ? bubble->getPosition() : Bubble::calculate_Spritepos(gridPosition);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (window.width <= 0 || window.height <= 0)
        return;
    boardLayer->setAnchorPoint({pivot.x / window.width, pivot.y / window.height});
}

// ---- building ----------------------------------------------------------------------------

std::vector<engine::Vec2> MyGameScene::getGroupBubblesPos_CageBubble(const Bubble* bubble) const {
    std::vector<engine::Vec2> cells;
    if (!bubble)
        return cells;
    const int r = bubble->row;
    const int c = bubble->column;
    switch (bubble->imageId) {
        case Bubble::kHexagonCage:
        case Bubble::kReaperCell: {
            const auto around = BoardGrid::neighbourPositions(r, c);
            cells.assign(around.begin(), around.end());
            break;
        }
        case Bubble::kBaseCage: {
            // Even rows: up-left, left, down-left; odd rows, shifted right: the right side.
            const int side = (r & 1) ? c + 1 : c - 1;
            for (int i = -1; i <= 1; ++i)
                cells.push_back(cell(side, r + i));
            break;
        }
        default:
            break;
    }
    return cells;
}

void MyGameScene::editNeighboursofBigCageBubble() {
    for (const engine::Vec2& cagePosition : level->bigCageList) {
        const Bubble* cage =
            level->bubbleAt(static_cast<int>(cagePosition.y), static_cast<int>(cagePosition.x));
        if (!cage || (cage->imageId != Bubble::kHexagonCage &&
                      cage->imageId != Bubble::kReaperCell && cage->imageId != Bubble::kBaseCage))
            continue;
        for (const engine::Vec2& covered : getGroupBubblesPos_CageBubble(cage)) {
            const int r = static_cast<int>(covered.y);
            const int c = static_cast<int>(covered.x);
            if (!BoardGrid::isInside(r, c))
                continue;
            Bubble* part = level->bubbleAt(r, c);
            if (!part) {
                engine::RefPtr<Bubble> fresh = Bubble::create();
                fresh->row = r;
                fresh->column = c;
                level->setBubbleAt(r, c, fresh);
                part = fresh.get();
            }
            part->category = Bubble::kCagePart;
            part->imageId = Bubble::kCagePart * 10;
        }
    }
}

void MyGameScene::add_Images_For_Bubbles() {
    editNeighboursofBigCageBubble();

    for (const std::vector<engine::RefPtr<Bubble>>& slots : level->bubbleMatrix) {
        for (const engine::RefPtr<Bubble>& bubble : slots) {
            if (!bubble)
                continue;
            bubble->set_BubblePosition();
            // Cage parts fill the cells the cage's own picture covers.
            if (bubble->category != Bubble::kCagePart) {
                bubble->setPictureFromImageId();
                dress(bubble.get());
            }
            boardLayer->addChild(bubble);
        }
    }

    if (level->gameType == Level::CLEAR_TOP)
        addTopRowMarkers();
}

void MyGameScene::dress(Bubble* bubble) {
    const int id = bubble->imageId;
    if (id == Bubble::kBonus) {
        engine::RefPtr<engine::Sprite> counter =
            engine::Sprite::createWithSpriteFrameName(frame::KittyCounter);
        if (counter) {
            counter->setPosition(kBubbleMiddle);
            counter->setName(frame::KittyCounter);
            counter->setTag(Bubble::kBonus);
            runForever(counter, engine::RotateBy::create(0.01f, 2.f));
            bubble->addChild(counter);
        }
        if (engine::RefPtr<engine::Sprite> glass =
                engine::Sprite::createWithSpriteFrameName(frame::EmptyBubble)) {
            glass->setPosition(kBubbleMiddle);
            bubble->addChild(glass);
        }
    } else if (id == Bubble::kRowEliminator) {
        if (engine::RefPtr<engine::Sprite> spark =
                engine::Sprite::createWithSpriteFrameName(frame::ElectricCage)) {
            const engine::Size size = bubble->getContentSize();
            spark->setScale(1.3f);
            spark->setPosition(size.width / 2, size.height / 2);
            bubble->addChild(spark, 1);
            runCachedAnimationForever(spark, "electriccloth");
        }
    } else if (id == Bubble::kZombie) {
        bubble->simpleToZombiebubble();
    } else if (id == Bubble::kBomb) {
        runCachedAnimationForever(bubble, animation::Bomb);
    } else if (id == Bubble::kHidden) {
        if (engine::RefPtr<engine::Sprite> back =
                engine::Sprite::createWithSpriteFrameName(frame::CageBack)) {
            back->setPosition(kBubbleMiddle);
            // Every hidden bubble spins at its own pace.
            const int degrees = engine::Random::global().nextInt(5, 20);
            const float seconds = engine::Random::global().nextFloat(0.2f, 1.0f);
            runForever(back, engine::RotateBy::create(seconds, static_cast<float>(degrees)));
            bubble->addChild(back, bubble->getLocalZOrder() - 1);
        }
    } else if (id == Bubble::kKittyCage && bubble->category == Bubble::kCage) {
        if (engine::RefPtr<engine::SkeletonAnimation> kitty =
                engine::SkeletonAnimation::createWithFile(skeleton::KittyJson, skeleton::KittyAtlas,
                                                          1.f)) {
            kitty->setName("pikaachoo");
            kitty->setAnimation(0, "animation", true);
            kitty->setPosition(kBubbleMiddle);
            bubble->addChild(kitty);
            kitty->setScale(0.35f);
        }
        if (engine::RefPtr<engine::Sprite> glass =
                engine::Sprite::createWithSpriteFrameName(frame::EmptyBubble)) {
            glass->setName("emptyBubble");
            glass->setPosition(kBubbleMiddle);
            bubble->addChild(glass);
        }
    }
}

void MyGameScene::addTopRowMarkers() {
    const int columns = LevelReadFromJson::total_column;
    for (int k = 0; k < columns; ++k) {
        if (level->bubbleAt(0, k)) {
            level->topRowMarkers.emplace_back();
            continue;
        }
        engine::RefPtr<engine::Sprite> marker =
            engine::Sprite::createWithSpriteFrameName(frame::Atomic);
        // The marker is what the goal counts; without its picture it still has to be there.
        if (!marker)
            marker = engine::Sprite::create();
        marker->setScale(0.6f);
        marker->setPosition(Bubble::calculate_Spritepos(cell(k, 0)));
        boardLayer->addChild(marker);
        runCachedAnimationForever(marker, animation::Atomic);
        level->topRowMarkers.push_back(marker);
        if (BoardHost* h = host())
            h->addTargetCount(1);
    }
}

// ---- board services ----------------------------------------------------------------------

std::vector<int> MyGameScene::getBubbleTypeinMainbubbleMatrix() const {
    std::vector<int> colours;
    const int lastRow =
        std::min(LevelReadFromJson::total_row, static_cast<int>(level->bubbleMatrix.size())) - 1;
    const int firstRow = std::max(0, Bubble::rowOffset);
    for (int r = lastRow; r >= firstRow; --r) {
        for (const engine::RefPtr<Bubble>& b : level->bubbleMatrix[static_cast<size_t>(r)]) {
            if (!b || b->destroyed)
                continue;
            int colour = -1;
            if (b->imageId >= 0 && b->imageId < Bubble::kColourCount)
                colour = b->imageId;
            else if (b->imageId > 39)
                colour = b->imageId - b->category * 10;
            if (colour < 0 || colour >= Bubble::kColourCount)
                continue;
            if (std::find(colours.begin(), colours.end(), colour) == colours.end())
                colours.push_back(colour);
        }
    }
    if (colours.empty())
        if (const BoardHost* h = host())
            colours = h->magazineImageIds();
    return colours;
}

engine::RefPtr<Bubble> MyGameScene::createSimpleBubble(std::vector<int> colours) {
    int colour = 0;
    if (colours.empty()) {
        colour = fallbackColour();
    } else {
        // The engine's generator and shuffle: --seed and a replay deal the same colours in a
        // window, headless and on any standard library.
        engine::Random::global().shuffle(colours.begin(), colours.end());
        colour = colours.front();
    }
    engine::RefPtr<Bubble> bubble = Bubble::create();
    bubble->init_Bubble(-1, -1, colour);
    bubble->setPictureFromImageId();
    return bubble;
}

void MyGameScene::hiddenBubbleToSimpleBubble(Bubble* bubble) {
    if (!bubble)
        return;
    SoundManager::shared().PlaySound(SoundId::Reveal);
    bubble->category = Bubble::kSimple;
    bubble->imageId = drawColour(getBubbleTypeinMainbubbleMatrix());
    bubble->setPictureFromImageId();
}

void MyGameScene::hiddenBubbleToSimpleBubble(Bubble* bubble, int newImageId) {
    if (!bubble)
        return;
    SoundManager::shared().PlaySound(SoundId::Reveal);
    bubble->category = Bubble::kSimple;
    bubble->imageId = newImageId;
    bubble->setPictureFromImageId();
}

void MyGameScene::spelled() {
    const std::vector<int> colours = getBubbleTypeinMainbubbleMatrix();
    for (const std::vector<engine::RefPtr<Bubble>>& slots : level->bubbleMatrix) {
        for (const engine::RefPtr<Bubble>& b : slots) {
            if (!b || b->category != Bubble::kSpelled)
                continue;
            const int colour = drawColour(colours);
            const std::string name = Bubble::get_Bubble_ImageName(colour, Bubble::kSimple);
            if (!name.empty())
                b->setSpriteFrame(name);
            b->imageId = 40 + colour;
        }
    }
}

void MyGameScene::makeFall(Bubble* bubble, const char* bodyName) {
    if (!bubble)
        return;
    engine::RefPtr<engine::PhysicsBody> body =
        engine::PhysicsBody::createCircle(bubble->getContentSize().width / 2, kFallingMaterial);
    if (!body)
        return;
    body->setContactTestBitmask(bodytag::kBoardBubble);
    body->setTag(bodytag::kBoardBubble);
    body->setName(bodyName);
    bubble->setAttachment(body);
    engine::Random& random = engine::Random::global();
    const int a = random.nextInt(5, 10);
    const int b = random.nextInt(20, 30);
    // Thrown up and towards the middle of the screen before gravity takes it.
    const float sideways = bubble->getPositionX() > g_visibleframeRect.center.x ? -a : a;
    body->applyImpulse(engine::Vec2{sideways, static_cast<float>(b)} * 1500.f);
    body->setAngularVelocity(-3.f);
    bubble->setName("fallingbubble");
}

void MyGameScene::convert_ToPhysicsBubbles(const std::vector<engine::RefPtr<Bubble>>& bubbles) {
    for (const engine::RefPtr<Bubble>& b : bubbles)
        makeFall(b.get(), "physicsBubble");
}

void MyGameScene::convert_ToPhysicsBubbles(Bubble* bubble) {
    makeFall(bubble, "fallingbubble");
}

void MyGameScene::processBubbleGear(Bubble* gear, std::vector<engine::Vec2>& ringList,
                                    std::vector<engine::Vec2>& emptyRingList,
                                    std::vector<engine::Vec2>& gearList) {
    if (!gear)
        return;
    gear->rotated = true;
    gearList.push_back(cell(gear->column, gear->row));
    for (const engine::Vec2& n : BoardGrid::neighbourPositions(gear->row, gear->column)) {
        if (n.x == -1 && n.y == -1)
            continue;
        Bubble* b = level->bubbleAt(static_cast<int>(n.y), static_cast<int>(n.x));
        if (!b) {
            const bool listed = std::any_of(emptyRingList.begin(), emptyRingList.end(),
                                            [&](const engine::Vec2& e) { return e == n; });
            if (!listed) {
                ringList.push_back(n);
                emptyRingList.push_back(n);
            }
        } else if (!b->rotated) {
            if (b->imageId == Bubble::kGear) {
                processBubbleGear(b, ringList, emptyRingList, gearList);
            } else {
                b->rotated = true;
                ringList.push_back(n);
            }
        }
    }
}
