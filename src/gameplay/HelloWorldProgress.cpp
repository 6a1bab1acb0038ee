// HelloWorld's floating search, row shifting and win/lose, kept apart from the shot.
#include <algorithm>
#include <string>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/ScreenFlow.h"
#include "app/SoundManager.h"
#include "board/BoardRules.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "effects/BombExlodeEffect.h"
#include "effects/BubbleExplode.h"
#include "effects/CageBubbleExplode.h"
#include "effects/EffectSupport.h"
#include "effects/HiddenBubbleExplode.h"
#include "effects/ScoreEffect.h"
#include "effects/WoodBubbleEffect.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/LayerColor.h"
#include "gameplay/HelloWorld.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

constexpr float kRowHeight = 50.f;
constexpr float kDownShiftSecondsPerRow = 0.2f;
constexpr int kUpShiftTag = 1;
constexpr int kDownShiftTag = 2;
constexpr float kResultsTransitionSeconds = 0.5f;
constexpr float kWinDelaySeconds = 1.f;
constexpr float kBonusIntervalSeconds = 0.1f;
constexpr float kBonusRecoil = 20.f;
constexpr float kBonusRecoilSeconds = 0.1f;
constexpr engine::Color4B kLossShade{0, 0, 0, 150};
// Above the layer's highest child (the portal's front, 40) and the highest global z of the
// level (a flying target, 45).
constexpr int kLossShadeZ = 1000;
constexpr float kLossShadeGlobalZ = 50.f;

// Nodes of effects still running; while one of them is a direct child of the gameplay layer
// the level is not decided.
constexpr const char* kBusyLayerChildren[] = {BubbleExplode::kFlyingTargetName,
                                              ScoreEffect::kSparkName, "bonusbubbles", "pikaachoo",
                                              BubbleExplode::kPoppingName};

bool rowEmpty(const std::vector<RefPtr<Bubble>>& row) {
    return std::none_of(row.begin(), row.end(), [](const RefPtr<Bubble>& b) { return bool(b); });
}

void dropFiredBody(Bubble* bubble) {
    engine::PhysicsBody* body = engine::PhysicsBody::fromNode(bubble);
    if (body && body->getName() == "firedBody")
        bubble->setAttachment(nullptr);
}

void showResults(int level, int score, int outcome, int stars) {
    ScreenFlow::showResults(level, score, outcome, stars,
                            ScreenFlow::Transition::moveInFromBottom(kResultsTransitionSeconds));
}

HelloWorld::DecidedCallback& decidedCallback() {
    static HelloWorld::DecidedCallback callback;
    return callback;
}

void announceDecided(const HelloWorld& layer) {
    // A copy: the callback may replace itself.
    if (HelloWorld::DecidedCallback callback = decidedCallback())
        callback(layer);
}

bool isGearCell(const Vec2& cell, const Bubble* b) {
    return static_cast<int>(cell.x) == b->column && static_cast<int>(cell.y) == b->row;
}

}  // namespace

void HelloWorld::setDecidedCallback(DecidedCallback callback) {
    decidedCallback() = std::move(callback);
}

// ---- floating bubbles ------------------------------------------------------------------------

std::vector<RefPtr<Bubble>> HelloWorld::find_floatingBubbles(std::vector<Vec2> anchors) {
    const Level* lv = level();
    if (!lv)
        return {};
    return BoardRules::floating(lv->bubbleMatrix, GridBounds::live(), anchors, lv->reaperCellList);
}

void HelloWorld::findAndProcessFloatingBubbles(float /*dt*/) {
    Level* lv = level();
    if (!lv || !gameScene)
        return;
    std::vector<RefPtr<Bubble>> loose = find_floatingBubbles(lv->anchorList);
    if (loose.empty())
        return;

    for (const RefPtr<Bubble>& f : loose) {
        if (f->category == Bubble::kPower && !f->activated) {
            EffectSupport::clearSlot(this, f);
            if (f->imageId == Bubble::kRowEliminator) {
                f->activated = true;
                floatingQueue.push_back(f);
            }
        } else if (f->imageId == Bubble::kBomb) {
            // A bomb whose blast is already under way is left to it: blasting it again would
            // only repeat the bang.
            if (!f->destroyed) {
                BombExlodeEffect().createExplosion(f);
                f->destroyed = true;
            }
        } else if (!f->destroyed) {
            if (f->category == Bubble::kObstacle) {
                switch (f->imageId) {
                    case Bubble::kHidden:
                        HiddenBubbleExplode().createExplosion(f);
                        gameScene->hiddenBubbleToSimpleBubble(f);
                        break;
                    case Bubble::kGear: {
                        auto it =
                            std::find_if(lv->gearList.begin(), lv->gearList.end(),
                                         [&](const Vec2& cell) { return isGearCell(cell, f); });
                        if (it != lv->gearList.end())
                            lv->gearList.erase(it);
                        break;
                    }
                    case Bubble::kWood:
                    case Bubble::kCrackedWood:
                    case Bubble::kHurdle:
                        WoodBubbleEffect().createEffect(f, true);
                        break;
                    case Bubble::kBurst:
                        BubbleExplode().createExplosion(f);
                        break;
                    default:
                        break;
                }
            } else if (f->imageId == Bubble::kKittyCage || f->imageId == Bubble::kHexagonCage ||
                       f->imageId == Bubble::kBaseCage) {
                f->setSpriteFrame(frame::CageBlur);
                f->setAnchorPoint({0.5f, 0.5f});
                CageBubbleExplode().createExplosion(f);
            } else if (f->category == Bubble::kCagePart) {
                f->setSpriteFrame(frame::CageBlur);
                f->setColor({82, 200, 75});
            }
            EffectSupport::clearSlot(this, f);
        }
    }

    std::vector<RefPtr<Bubble>> falling;
    for (const RefPtr<Bubble>& f : loose) {
        const int id = f->imageId;
        if (id == Bubble::kRowEliminator || f->destroyed || id == Bubble::kWood ||
            id == Bubble::kCrackedWood || id == Bubble::kBurst || id == Bubble::kHurdle)
            continue;
        falling.push_back(f);
    }
    for (const RefPtr<Bubble>& f : falling) {
        if (f->category == Bubble::kSimple)
            f->stopAllActions();
        engine::Node* parent = f->getParent();
        const Vec2 world =
            parent ? parent->convertToWorldSpace(f->getPosition()) : f->getPosition();
        const Vec2 here = convertToNodeSpace(world);
        if (parent)
            parent->removeChild(f, false);
        dropFiredBody(f);
        addChild(f);
        f->setPosition(here);
    }
    gameScene->convert_ToPhysicsBubbles(falling);
}

// ---- progress, stars, win/lose ---------------------------------------------------------------

void HelloWorld::updateProgressBar(float /*dt*/) {
    const Level* lv = level();
    if (!lv)
        return;
    // A level without bubbles or star scores has no reference: the bar stays empty.
    const double percent = lv->progressPercent(score);
    if (progressBar)
        progressBar->setPercent(static_cast<float>(std::min(percent, 100.0)));
    for (int i = 0; i < 3; ++i) {
        if (!(30.0 * (i + 1) < percent) || earnedStars != i)
            continue;
        earnedStars = i + 1;
        if (progressBarBase) {
            const std::string name = "star" + std::to_string(i + 1);
            Vec2 where;
            if (engine::Node* empty = progressBarBase->getChildByName(name)) {
                where = empty->getPosition();
                empty->removeFromParent();
            }
            RefPtr<engine::Sprite> full = engine::Sprite::create(image::StarFull);
            if (!full)
                full = engine::Sprite::create();
            full->setName(name + "full");
            full->setPosition(where);
            full->setGlobalZOrder(6.f);
            progressBarBase->addChild(full);
        }
        SoundManager::shared().PlaySound(SoundId::StarUp);
        break;
    }
}

bool HelloWorld::isBoardQuiet() const {
    if (!matchQueue.empty() || !floatingQueue.empty() || !flyingBubbles.empty())
        return false;
    if (const engine::Layer* board = boardLayer();
        board && board->getChildByName(ScoreEffect::kPopUpName))
        return false;
    for (const char* name : kBusyLayerChildren) {
        if (getChildByName(name))
            return false;
    }
    return true;
}

void HelloWorld::checkForWinLoose(float /*dt*/) {
    Level* lv = level();
    if (!lv)
        return;
    if (!levelOver && isBoardQuiet()) {
        if (!isTargetReached()) {
            if (lv->moves <= 0) {
                // Over the whole screen, which may reach beyond the design area.
                const AppVisibleGameFrame& frame = g_visibleframeRect;
                RefPtr<engine::LayerColor> shade = engine::LayerColor::create(kLossShade);
                shade->setName("layerColor");
                shade->setContentSize({frame.width, frame.height});
                shade->setPosition(frame.bottomLeft);
                // Over everything on the layer, the stars (global z 6) and the portal lights
                // (z 20) included: only the banner stands out.
                shade->setGlobalZOrder(kLossShadeGlobalZ);
                addChild(shade, kLossShadeZ);
                RefPtr<engine::Sprite> banner = engine::Sprite::create(image::OutOfBubbles);
                if (!banner)
                    banner = engine::Sprite::create();
                banner->setPosition(
                    Vec2{frame.right.x + banner->getContentSize().width, frame.center.y} -
                    frame.bottomLeft);
                banner->setGlobalZOrder(kLossShadeGlobalZ);
                shade->addChild(banner);
                const int level = levelNumber;
                banner->runAction(engine::Sequence::create({
                    engine::DelayTime::create(0.5f),
                    engine::MoveTo::create(0.5f, frame.center - frame.bottomLeft),
                    engine::DelayTime::create(1.f),
                    engine::CallFuncN::create([level](engine::Node* node) {
                        const HelloWorld* owner =
                            dynamic_cast<HelloWorld*>(node->getParent()->getParent());
                        if (owner && owner->isLeavingForMenus())
                            return;
                        showResults(level, owner ? owner->score : 0, ScreenFlow::kLevelLost,
                                    owner ? owner->earnedStars : 0);
                    }),
                }));
                levelOver = true;
                announceDecided(*this);
            }
        } else if (lv->moves <= 0) {
            runAction(engine::Sequence::create({
                engine::DelayTime::create(kWinDelaySeconds),
                engine::CallFuncN::create([](engine::Node* node) {
                    const auto* owner = static_cast<HelloWorld*>(node);
                    if (owner->isLeavingForMenus())
                        return;
                    showResults(owner->levelNumber, owner->score, ScreenFlow::kLevelWon,
                                owner->earnedStars);
                }),
            }));
            levelOver = true;
            announceDecided(*this);
        } else if (!isScheduled(kBonusTaskKey)) {
            // One bonus bubble per move left, but never more than a few seconds of them; the
            // moves beyond are forfeit.
            lv->moves = std::min(lv->moves, kMaxBonusBubbles);
            schedule([this](float dt) { launchBonusBubble(dt); }, kBonusIntervalSeconds,
                     static_cast<unsigned int>(lv->moves - 1), 0.f, kBonusTaskKey);
        }
    }
    if (levelOver) {
        unschedule(kWinLoseTaskKey);
        unschedule(kMatchTaskKey);
        unschedule(kDebrisTaskKey);
        unschedule(kFloatingTaskKey);
        if (isScheduled(kBonusTaskKey))
            unschedule(kBonusTaskKey);
    }
}

void HelloWorld::launchBonusBubble(float /*dt*/) {
    Level* lv = level();
    if (!lv || !bubbleCannon || lv->moves <= 0)
        return;
    engine::Random& random = engine::Random::global();
    const Vec2 target =
        g_visibleframeRect.topLeft + Vec2{100.f * static_cast<float>(random.nextInt(3, 4)), -100.f};
    const Vec2 cannon = bubbleCannon->getCannonPosition();
    aimAngle = getAngleOfTwoVectors(cannon, target);
    bubbleCannon->setCannonRotation(90.f - aimAngle);
    shotDirection = (target - cannon).getNormalized();

    const int colour = random.nextInt(0, 7);
    if (RefPtr<FallingEffect> bonus =
            FallingEffect::createWithFrameCache(Bubble::get_Bubble_ImageName(colour, 0))) {
        bonus->customFalEffect(aimAngle);
        bonus->setName("bonusbubbles");
        bonus->setPosition(bubbleCannon->barrel ? bubbleCannon->barrel->getPosition() : cannon);
        addChild(bonus);
        bonusList.push_back(bonus);
    }
    if (bubbleCannon->barrel) {
        RefPtr<engine::MoveBy> kick =
            engine::MoveBy::create(kBonusRecoilSeconds, shotDirection * -kBonusRecoil);
        bubbleCannon->barrel->runAction(engine::Sequence::create({kick, kick->reverseFinite()}));
    }
    SoundManager::shared().PlaySound(SoundId::Shoot);
    --lv->moves;
    if (movesLabel)
        movesLabel->setString(std::to_string(lv->moves));
}

void HelloWorld::checkBubbleCannonMag() {
    if (!gameScene || !bubbleCannon)
        return;
    const std::vector<int> colours = gameScene->getBubbleTypeinMainbubbleMatrix();
    if (colours.empty())
        return;
    for (const RefPtr<Bubble>& b : bubbleCannon->magazine) {
        if (!b || std::find(colours.begin(), colours.end(), b->imageId) != colours.end())
            continue;
        const int last = static_cast<int>(colours.size()) - 1;
        b->imageId = colours[static_cast<size_t>(engine::Random::global().nextInt(0, last))];
        b->setPictureFromImageId();
    }
}

// ---- rows ------------------------------------------------------------------------------------

void HelloWorld::shift_Rows(int rows, int direction, float secondsPerRow) {
    engine::Layer* board = boardLayer();
    if (!board)
        return;
    int dy = 0;
    int tag = engine::Action::kInvalidTag;
    if (direction == SCROLL_UP) {
        dy = rows;
        tag = kUpShiftTag;
    } else if (direction == SCROLL_DOWN) {
        dy = -rows;
        tag = kDownShiftTag;
    }
    RefPtr<engine::MoveBy> move = engine::MoveBy::create(
        static_cast<float>(rows) * secondsPerRow, {0.f, kRowHeight * static_cast<float>(dy)});
    if (tag == engine::Action::kInvalidTag) {
        board->runAction(move);
        return;
    }
    // The listener stays with the layer for its whole life, so switching it is always safe.
    RefPtr<engine::EventListenerTouchOneByOne> input = touchListener;
    RefPtr<engine::Sequence> shift = engine::Sequence::create({
        engine::CallFunc::create([input] {
            if (input)
                input->setEnabled(false);
        }),
        move,
        engine::CallFunc::create([input] {
            if (input)
                input->setEnabled(true);
        }),
    });
    shift->setTag(tag);
    board->runAction(shift);
}

int HelloWorld::remove_EmptyRows() {
    Level* lv = level();
    if (!lv)
        return 0;
    int empty = 0;
    for (auto row = lv->bubbleMatrix.rbegin(); row != lv->bubbleMatrix.rend() && rowEmpty(*row);
         ++row)
        ++empty;
    const int shift = empty > 1 ? getShift_rowOffset(empty) : 0;
    if (shift > 0)
        shift_Rows(shift, SCROLL_DOWN, kDownShiftSecondsPerRow);
    if (empty > 1) {
        lv->bubbleMatrix.resize(lv->bubbleMatrix.size() - static_cast<size_t>(empty - 1));
        LevelReadFromJson::total_row = static_cast<int>(lv->bubbleMatrix.size());
    }
    return shift;
}

bool HelloWorld::islast_RowEmpty() const {
    const Level* lv = level();
    return !lv || lv->bubbleMatrix.empty() || rowEmpty(lv->bubbleMatrix.back());
}

int HelloWorld::getShift_rowOffset(int emptyRows) {
    return Bubble::shiftRowOffsetForEmptyRows(emptyRows);
}
