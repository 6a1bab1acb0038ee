#include "gameplay/HelloWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/PhysicsTags.h"
#include "app/ScreenBackground.h"
#include "app/ScreenFlow.h"
#include "app/SoundManager.h"
#include "board/BoardGrid.h"
#include "board/BoardRules.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "board/MyBodyParser.h"
#include "effects/BubbleExplode.h"
#include "effects/HiddenBubbleExplode.h"
#include "effects/RowElimanator.h"
#include "effects/ScoreEffect.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerPhysicsContact.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "gameplay/ShotLanding.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kWallBorder = 6.f;
constexpr float kSettleSeconds = 0.3f;
constexpr float kNudgeSeconds = 0.2f;
constexpr float kNudgeNeighbour = 5.f;
constexpr float kNudgeLanded = 3.f;
// The score and target panels' centres lie this far either side of the progress bar's, and
// the three together keep this margin from the screen's edges.
constexpr float kSidePanelOffset = 250.f;
constexpr float kTopPanelMargin = 8.f;
constexpr float kMotherFromLeftWall = 143.5f;
constexpr float kMotherFromBottom = 200.f;
const engine::PhysicsMaterial kPortalMaterial{0.6f, 0.8f, 5.0f};
const engine::PhysicsMaterial kLightMaterial{1.0f, 0.0f, 0.5f};

struct PortalLight {
    float offsetX;
    int tag;
};
// Left to right of the portal, in the order they are built.
constexpr PortalLight kPortalLights[] = {
    {-260.f, bodytag::kPortalLightFarLeft}, {-130.f, bodytag::kPortalLightLeft},
    {0.f, bodytag::kPortalLightMiddle},     {130.f, bodytag::kPortalLightRight},
    {260.f, bodytag::kPortalLightFarRight},
};
// The order in which a contact is matched against the lights.
constexpr int kLightMatchOrder[] = {
    bodytag::kPortalLightFarLeft, bodytag::kPortalLightFarRight, bodytag::kPortalLightLeft,
    bodytag::kPortalLightRight,   bodytag::kPortalLightMiddle,
};

Vec2 cellOf(int column, int row) {
    return {static_cast<float>(column), static_cast<float>(row)};
}

int contactTag(const engine::PhysicsShape* shape) {
    const engine::PhysicsBody* body = shape ? shape->getBody() : nullptr;
    return body ? body->getContactTestBitmask() : 0;
}

RefPtr<engine::Node> edgeNode(Vec2 from, Vec2 to, int tag) {
    RefPtr<engine::Node> node = engine::Node::create();
    RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::createEdgeSegment(
        from, to, engine::kPhysicsMaterialDefault, kWallBorder);
    if (body) {
        body->setDynamic(false);
        body->setContactTestBitmask(tag);
        body->setTag(tag);
        node->setAttachment(body);
    }
    return node;
}

Vec2 boardPositionOf(const engine::Node* node, const engine::Node* board) {
    const engine::Node* parent = node->getParent();
    const Vec2 world =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return board->convertToNodeSpace(world);
}

// Captions under the numbers of the top panels: size, place and the rims they keep clear of.
constexpr float kCaptionScale = 0.66f;
constexpr float kCaptionHeightShare = 0.21f;
constexpr float kCaptionSideMargin = 16.f;

// The level's goal in a player's words, under the target count.
std::string goalCaption(const Level* level) {
    if (!level)
        return {};
    switch (level->gameType) {
        case Level::CLEAR_TOP:
            return "CLEAR THE TOP";
        case Level::FREE_KITTY:
            return level->levelTarget > 1 ? "FREE THE KITTIES" : "FREE THE KITTY";
        default:
            return "FREE THE KITTY";
    }
}

// A small caption in the lower part of a top panel, shrunk to fit between its rims.
void addPanelCaption(engine::Node* panel, const char* name, const std::string& text) {
    RefPtr<engine::Label> caption = engine::Label::createWithBitmapFont(
        font::TargetCaption, text, engine::TextHAlignment::Center);
    if (!caption)
        return;
    const engine::Size panelSize = panel->getContentSize();
    const engine::Size size = caption->getContentSize();
    const float room = panelSize.width - 2.f * kCaptionSideMargin;
    float scale = kCaptionScale;
    if (size.width * scale > room && size.width > 0.f)
        scale = room / size.width;
    caption->setScale(scale);
    caption->setPosition(panelSize.width / 2, panelSize.height * kCaptionHeightShare);
    panel->addChild(caption, 5, name);
}
}  // namespace

float HelloWorld::firingLineY() {
    return g_visibleframeRect.originY + 50.f * static_cast<float>(Bubble::ROW_GAP - 1);
}

float HelloWorld::lowestAimY() const {
    const float line = firingLineY();
    if (!bubbleCannon)
        return line;
    // A shot aimed below the cannon could only be fired into the floor.
    return std::max(line, bubbleCannon->getCannonPosition().y);
}

bool HelloWorld::isAimPoint(Vec2 p) const {
    if (p.y < firingLineY())
        return false;
    // A level shot would bounce between the walls for ever.
    return !bubbleCannon || p.y > bubbleCannon->getCannonPosition().y;
}

int HelloWorld::portalLightPoints(int tag) {
    switch (tag) {
        case bodytag::kPortalLightMiddle:
            return 500;
        case bodytag::kPortalLightLeft:
        case bodytag::kPortalLightRight:
            return 300;
        case bodytag::kPortalLightFarLeft:
        case bodytag::kPortalLightFarRight:
            return 100;
        default:
            return 0;
    }
}

HelloWorld::HelloWorld(int level) : levelNumber(level) {}

HelloWorld::~HelloWorld() = default;

// ---- set-up ----------------------------------------------------------------------------------

bool HelloWorld::init() {
    schedule([this](float dt) { checkForWinLoose(dt); }, 1.5f, kWinLoseTaskKey);
    shotDirection = Vec2{};

    const engine::Rect design = g_visibleframeRect.getDesignRect();
    buildWalls();

    if (RefPtr<engine::SkeletonAnimation> mother =
            engine::SkeletonAnimation::createWithFile(skeleton::CatJson, skeleton::CatAtlas, 1.f)) {
        mother->setScale(0.2f);
        mother->setScaleX(-0.2f);
        mother->setName("bunnymother");
        mother->setAnimation(0, "idle", true);
        mother->addAnimation(0, "hit", true, 3.3f);
        mother->addAnimation(0, "idle", true, 0.f);
        // Beside the cannon, from the left wall and the bottom of the screen, so it stands
        // clear of the portal on every screen shape ((200, 200) on a 9:16 phone).
        mother->setPosition(design.getMinX() + kMotherFromLeftWall,
                            g_visibleframeRect.bottom.y + kMotherFromBottom);
        addChild(mother);
    }

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    touchListener->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    touchListener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);

    RefPtr<engine::EventListenerPhysicsContact> contacts =
        engine::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](engine::PhysicsContact& c) { return onContactBegin(c); };
    contacts->onContactPreSolve = [this](engine::PhysicsContact& c,
                                         engine::PhysicsContactPreSolve& s) {
        return onContactPreSolve(c, s);
    };
    contacts->onContactPostSolve = [this](engine::PhysicsContact& c,
                                          const engine::PhysicsContactPostSolve& s) {
        onContactPostSolve(c, s);
    };
    contacts->onContactSeparate = [this](engine::PhysicsContact& c) { onContactSeparate(c); };
    dispatcher->addEventListenerWithSceneGraphPriority(contacts, this);

    RefPtr<engine::EventListenerKeyboard> keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    const char* background =
        engine::Random::global().nextInt(1, 2) == 1 ? image::Background1 : image::Background2;
    if (RefPtr<ScreenBackground> bg = ScreenBackground::create(background))
        addChild(bg, -5000);
    // The same picture again over the board's hidden rows, above the top row's cells: the
    // board scrolls under it, and the top panels sit on it.
    if (RefPtr<ScreenBackground> cover = ScreenBackground::create(background)) {
        cover->setName(kTopCoverName);
        cover->setBottomEdge(g_visibleframeRect.top.y - Bubble::kTopMargin);
        addChild(cover);
    }

    bubbleCannon = BubbleCannon::create(frame::CannonBarrel, frame::CannonLeg);
    const float cannonY =
        g_visibleframeRect.top.y - 50.f * static_cast<float>(Bubble::usable_ScreenRows + 4);
    bubbleCannon->spawnCannon(Vec2{design.getMidX(), cannonY}, this);
    bubbleCannon->fillCannon_Mag(this);

    aimRay.add_AimHelper(this);
    aimRay.hideRay();

    scheduleUpdate();

    buildPortal();

    schedule([this](float dt) { chech_matchingBubbles(dt); }, 0.03f, kRepeatForever, 0.f,
             kMatchTaskKey);
    schedule([this](float dt) { stoneFall(dt); }, 0.01f, kRepeatForever, 0.f, kDebrisTaskKey);

    buildTopPanels();
    return true;
}

void HelloWorld::buildWalls() {
    const engine::Rect design = g_visibleframeRect.getDesignRect();
    const float minX = design.getMinX();
    const float maxX = design.getMaxX();
    const float minY = design.getMinY();
    const float maxY = design.getMaxY();

    // The lower end of the left wall leans out by the wall's width.
    addChild(edgeNode(Vec2{minX - kWallBorder, minY}, Vec2{minX, maxY}, bodytag::kWall));
    if (RefPtr<engine::Sprite> shade = engine::Sprite::create(image::Rect)) {
        shade->setPosition(minX - shade->getContentSize().width, design.getMidY());
        shade->setScale(2.f);
        shade->setFlippedX(true);
        shade->setOpacity(80);
        addChild(shade);
    }
    if (hasTopEdge()) {
        addChild(edgeNode(Vec2{minX + kWallBorder, maxY - 100.f},
                          Vec2{maxX + kWallBorder, maxY - 100.f}, bodytag::kTopEdge));
    }
    addChild(
        edgeNode(Vec2{maxX + kWallBorder, minY}, Vec2{maxX + kWallBorder, maxY}, bodytag::kWall));
    if (RefPtr<engine::Sprite> shade = engine::Sprite::create(image::Rect)) {
        shade->setPosition(maxX + shade->getContentSize().width, design.getMidY());
        shade->setScale(2.f);
        shade->setOpacity(80);
        addChild(shade);
    }
}

void HelloWorld::buildPortal() {
    const Vec2 centre = g_visibleframeRect.center;
    const Vec2 bottom = g_visibleframeRect.bottom;
    if (RefPtr<engine::Sprite> top = engine::Sprite::createWithSpriteFrameName(frame::PortalTop)) {
        top->setPosition(centre.x, bottom.y + top->getContentSize().height / 2 + 50.f);
        addChild(top, -1);
    }
    if (RefPtr<engine::Sprite> portal = engine::Sprite::createWithSpriteFrameName(frame::Portal)) {
        portal->setPosition(centre.x, bottom.y + portal->getContentSize().height / 2 + 50.f);
        addChild(portal, 40, "baseportal");
        MyBodyParser* bodies = MyBodyParser::getInstance();
        bodies->parseJsonFile(bodyfile::Portal);
        if (RefPtr<engine::PhysicsBody> body =
                bodies->bodyFormJson(portal, "portalbody", kPortalMaterial)) {
            body->setDynamic(false);
            body->setContactTestBitmask(bodytag::kPortal);
            body->setCategoryBitmask(bodytag::kPortalCategory);
            body->setTag(bodytag::kPortal);
            portal->setAttachment(body);
        }
    }

    for (const PortalLight& light : kPortalLights) {
        const Vec2 at{centre.x + light.offsetX, bottom.y + 70.f + 50.f};
        RefPtr<engine::ParticleSystem> glow =
            engine::ParticleSystem::create(particle::PortalParticle);
        RefPtr<engine::Sprite> lamp = engine::Sprite::create(image::Light);
        if (glow) {
            glow->setPosition(at);
            addChild(glow);
        }
        if (lamp) {
            lamp->setPosition(at);
            addChild(lamp, 20);
            RefPtr<engine::FadeIn> in = engine::FadeIn::create(1.f);
            RefPtr<engine::FadeOut> out = engine::FadeOut::create(1.f);
            lamp->runAction(engine::RepeatForever::create(engine::Sequence::create({in, out})));
        }
        RefPtr<engine::Node> catcher = engine::Node::create();
        catcher->setPosition(at - Vec2{0.f, 60.f});
        if (RefPtr<engine::PhysicsBody> body =
                engine::PhysicsBody::createCircle(40.f, kLightMaterial)) {
            body->setDynamic(false);
            body->setContactTestBitmask(light.tag);
            body->setTag(light.tag);
            catcher->setAttachment(body);
        }
        addChild(catcher);
    }
}

void HelloWorld::buildTopPanels() {
    const Vec2 top = g_visibleframeRect.top;
    const Vec2 centre = g_visibleframeRect.center;
    // Side by side across the top of the screen; where the screen is narrower than the three
    // (every phone), they shrink together so that none is cut off at an edge.
    targetPanel = engine::Sprite::create(image::ScorePanel);
    if (!targetPanel)
        targetPanel = engine::Sprite::create();
    const engine::Size targetSize = targetPanel->getContentSize();
    const float span = 2.f * kSidePanelOffset + targetSize.width + 2.f * kTopPanelMargin;
    const float fit = std::min(1.f, g_visibleframeRect.column.size.width / span);
    topPanel = engine::Node::create();
    topPanel->setPosition(centre.x, top.y - 28.f * fit);
    addChild(topPanel, 5, "toppanel");
    const Vec2 anchor = topPanel->getPosition();
    Level* lv = level();

    progressBarBase = engine::Sprite::create(image::BarBase);
    if (!progressBarBase)
        progressBarBase = engine::Sprite::create();
    progressBarBase->setScale(fit);
    progressBarBase->setPosition(anchor +
                                 Vec2{0.f, -progressBarBase->getContentSize().height * fit / 3});
    addChild(progressBarBase, 5);
    progressBar = engine::LoadingBar::create(image::BarTop, engine::TextureResType::Local, 0.f);
    progressBar->setName("progressbar");
    progressBar->setNormalizedPosition(Vec2{0.5f, 0.7f});
    progressBarBase->addChild(progressBar, 5);
    for (int i = 1; i <= 3; ++i) {
        RefPtr<engine::Sprite> star = engine::Sprite::create(image::StarEmpty);
        if (!star)
            star = engine::Sprite::create();
        star->setName("star" + std::to_string(i));
        star->setNormalizedPosition(Vec2{0.3f * static_cast<float>(i), 0.3f});
        star->setGlobalZOrder(6.f);
        progressBarBase->addChild(star);
    }

    targetPanel->setScale(fit);
    targetPanel->setPosition(anchor + Vec2{kSidePanelOffset, -targetSize.height / 3} * fit);
    addChild(targetPanel, 5, "targetPanel");
    const int levelTarget = lv ? lv->levelTarget : 0;
    RefPtr<engine::Label> targetLabel = engine::Label::createWithBitmapFont(
        font::PanelScore, " " + std::to_string(targetCount) + "/" + std::to_string(levelTarget),
        engine::TextHAlignment::Left);
    targetLabel->setPosition(targetSize.width / 2 + 15.f, targetSize.height * 0.75f);
    targetPanel->addChild(targetLabel, 5, "targetLable");
    addPanelCaption(targetPanel, kGoalCaptionName, goalCaption(lv));

    if (lv && lv->gameType == Level::CLEAR_TOP) {
        if (RefPtr<engine::Sprite> icon =
                engine::Sprite::createWithSpriteFrameName(frame::TargetSymbol)) {
            icon->setPosition(50.f, targetSize.height * 0.7f);
            icon->setLocalZOrder(5);
            targetPanel->addChild(icon, 5, "targeticon");
        }
    } else if (RefPtr<engine::SkeletonAnimation> kitty = engine::SkeletonAnimation::createWithFile(
                   skeleton::KittyJson, skeleton::KittyAtlas, 1.f)) {
        kitty->setName("pikaachoo");
        kitty->setAnimation(0, "animation", true);
        kitty->setScale(0.4f);
        kitty->setPosition(50.f, targetSize.height / 2 + 20.f);
        targetPanel->addChild(kitty, 5);
    }

    scorePanel = engine::Sprite::create(image::ScorePanel);
    if (!scorePanel)
        scorePanel = engine::Sprite::create();
    const engine::Size scoreSize = scorePanel->getContentSize();
    scorePanel->setScale(fit);
    scorePanel->setPosition(anchor + Vec2{-kSidePanelOffset, -scoreSize.height / 3} * fit);
    addChild(scorePanel, 5, "scorePanel");
    RefPtr<engine::Label> scoreLabel = engine::Label::createWithBitmapFont(
        font::PanelScore, std::to_string(score), engine::TextHAlignment::Left);
    scoreLabel->setPosition(scoreSize.width / 2, scoreSize.height * 0.7f);
    scorePanel->addChild(scoreLabel, 5, "scoreLable");
    addPanelCaption(scorePanel, kLevelCaptionName, "LEVEL " + std::to_string(levelNumber));

    movesLabel = engine::Label::createWithBitmapFont(
        font::Score, std::to_string(lv ? lv->moves : 0), engine::TextHAlignment::Center);
    const float legHeight =
        bubbleCannon && bubbleCannon->leg ? bubbleCannon->leg->getContentSize().height : 0.f;
    movesLabel->setPosition(bubbleCannon->getCannonPosition() - Vec2{0.f, legHeight / 3});
    addChild(movesLabel, 4, "movesLable");
}

void HelloWorld::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back)
        return;
    // The level is left: nothing under it should also act on this back key.
    engine::Director::getInstance()->getEventDispatcher()->markKeyHandled();
    // Once the target is reached or the level is lost, its outcome is already on its way to
    // the results page, which stores a win: leaving now would lose it or let the results
    // replace the level page.
    if (leavingForMenus_ || levelOver || isTargetReached())
        return;
    leavingForMenus_ = true;
    ScreenFlow::showLevelPage(ScreenFlow::Transition::fade(kBackFadeSeconds));
}

// ---- aiming and firing -----------------------------------------------------------------------

float HelloWorld::getAngleOfTwoVectors(Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    return std::atan2(d.y, d.x) * kRadiansToDegrees;
}

bool HelloWorld::onTouchBegan(engine::Touch* touch) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!isAimPoint(p)) {
        bubbleCannon->setCannonRotation(0.f);
        aimRay.update(this, 90.f);
        aimRay.hideRay();
        return true;
    }
    aimAngle = getAngleOfTwoVectors(bubbleCannon->getCannonPosition(), p);
    bubbleCannon->setCannonRotation(90.f - aimAngle);
    aimRay.unhideRay();
    aimRay.update(this, aimAngle);
    return true;
}

void HelloWorld::onTouchMoved(engine::Touch* touch) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!isAimPoint(p)) {
        bubbleCannon->setCannonRotation(0.f);
        aimRay.update(this, 90.f);
        aimRay.hideRay();
        return;
    }
    aimAngle = getAngleOfTwoVectors(bubbleCannon->getCannonPosition(), p);
    bubbleCannon->setCannonRotation(90.f - aimAngle);
    aimRay.update(this, aimAngle);
}

bool HelloWorld::canFire() const {
    const Level* lv = level();
    return flyingBubbles.empty() && bubbleCannon && !bubbleCannon->busy && matchQueue.empty() &&
           lv && lv->moves > 0 && !isTargetReached();
}

void HelloWorld::onTouchEnded(engine::Touch* touch) {
    aimRay.hideRay();
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const Vec2 cannon = bubbleCannon->getCannonPosition();
    if (canFire()) {
        shotDirection = (p - cannon).getNormalized();
        const bool swapped = bubbleCannon->swap_CannonBubbles(this, touch);
        if (!isAimPoint(p) || swapped) {
            bubbleCannon->setCannonRotation(0.f);
            aimRay.update(this, 90.f);
            return;
        }
        bubbleCannon->reload_CannonMagBubbles(this);
    }
    aimAngle = getAngleOfTwoVectors(cannon, p);
    bubbleCannon->setCannonRotation(90.f - aimAngle);
}

void HelloWorld::update(float /*dt*/) {
    for (auto it = bonusList.begin(); it != bonusList.end();) {
        FallingEffect* bonus = it->get();
        bonus->fallingMotion();
        if (bonus->getStepCount() >= 101) {
            BubbleExplode burst;
            burst.createBubbleExplosion(bonus);
            bonus->removeFromParent();
            it = bonusList.erase(it);
        } else {
            ++it;
        }
    }

    if (!removalQueue.empty()) {
        RefPtr<engine::Node> leaving = std::move(removalQueue.front());
        removalQueue.pop_front();
        if (leaving)
            leaving->removeFromParent();
    }

    if (flyingBubbles.empty())
        return;
    Bubble* shot = flyingBubbles.front();
    const Vec2 p = shot->getPosition();
    if (p.y < g_visibleframeRect.originY) {
        // Lost below the screen; the move was counted when it was fired.
        shot->removeFromParent();
        flyingBubbles.clear();
        return;
    }
    const float step = static_cast<float>(shot->speed) * kFlightStepFactor;
    shot->setPositionX(p.x + step * shotDirection.x);
    shot->setPositionY(shot->getPositionY() + step * shotDirection.y);
}

// ---- contacts and snapping -------------------------------------------------------------------

bool HelloWorld::onContactBegin(engine::PhysicsContact& contact) {
    engine::PhysicsShape* a = contact.getShapeA();
    engine::PhysicsShape* b = contact.getShapeB();
    const int tagA = contactTag(a);
    const int tagB = contactTag(b);
    if ((tagA == bodytag::kBoardBubble && tagB == bodytag::kShot) ||
        (tagA == bodytag::kShot && tagB == bodytag::kBoardBubble))
        return false;

    for (const int light : kLightMatchOrder) {
        for (int order = 0; order < 2; ++order) {
            const int lightTag = order == 0 ? tagA : tagB;
            const int otherTag = order == 0 ? tagB : tagA;
            engine::PhysicsShape* other = order == 0 ? b : a;
            if (lightTag != light || otherTag != bodytag::kBoardBubble)
                continue;
            engine::Node* dropped = other->getBody() ? other->getBody()->getNode() : nullptr;
            // Between two lights a bubble touches both at once; it scores in the first.
            if (!dropped ||
                std::find(removalQueue.begin(), removalQueue.end(), dropped) != removalQueue.end())
                continue;
            ScoreEffect points;
            points.createEffect(this, dropped->getPosition(), portalLightPoints(light), this);
            removalQueue.emplace_back(dropped);
            SoundManager::shared().PlaySound(SoundId::Portal);
        }
    }

    if ((tagA == bodytag::kShot && tagB == bodytag::kWall) ||
        (tagA == bodytag::kWall && tagB == bodytag::kShot))
        shotDirection.x = -shotDirection.x;
    if ((tagA == bodytag::kShot && tagB == bodytag::kTopEdge) ||
        (tagA == bodytag::kTopEdge && tagB == bodytag::kShot))
        shotDirection.y = -shotDirection.y;
    return true;
}

bool HelloWorld::onContactPreSolve(engine::PhysicsContact& /*contact*/,
                                   engine::PhysicsContactPreSolve& /*solve*/) {
    return false;
}

void HelloWorld::onContactPostSolve(engine::PhysicsContact& /*contact*/,
                                    const engine::PhysicsContactPostSolve& /*solve*/) {}

void HelloWorld::onContactSeparate(engine::PhysicsContact& /*contact*/) {}

std::optional<Vec2> HelloWorld::chk_Bubblescollision(Bubble* shot, Vec2 /*gridCell*/) {
    Level* lv = level();
    engine::Layer* board = boardLayer();
    if (!shot || !lv || !board)
        return std::nullopt;
    const Vec2 p = boardPositionOf(shot, board);
    // A burst bubble pops at a touch and lets the shot fly on.
    return BoardRules::shotHit(lv->bubbleMatrix, p, kHitDistance, 0,
                               static_cast<int>(lv->bubbleMatrix.size()) - 1, [](Bubble& burst) {
                                   burst.destroyed = true;
                                   BubbleExplode pop;
                                   pop.createExplosion(&burst);
                               });
}

bool HelloWorld::setPosition_InGrid(Vec2 hitCell, Bubble* shot) {
    Level* lv = level();
    engine::Layer* board = boardLayer();
    if (!shot || !lv || !board)
        return false;
    RefPtr<Bubble> keep(shot);
    const int hitRow = static_cast<int>(hitCell.y);
    const int hitColumn = static_cast<int>(hitCell.x);
    const Bubble* hit = lv->bubbleAt(hitRow, hitColumn);
    if (hit && hit->imageId == Bubble::kHurdle)
        SoundManager::shared().PlaySound(SoundId::Hurdle);

    const Vec2 p = boardPositionOf(shot, board);
    const Vec2 slot = BoardRules::snapSlot(lv->bubbleMatrix, GridBounds::live(), hitCell, p);
    // Right under the last row: the matrix grows to take the shot.
    if (slot.x >= 0.f && static_cast<int>(slot.y) == LevelReadFromJson::total_row)
        lv->addRow(1);

    flyingBubbles.clear();
    if (!check_IsvalidPosition(slot)) {
        // Nowhere to stick: the shot drops off the board instead of vanishing.
        ENGINE_LOGW("HelloWorld: no free cell near (%d, %d); the shot falls", hitColumn, hitRow);
        if (auto* body = dynamic_cast<engine::PhysicsBody*>(shot->getAttachment()))
            body->setEnabled(false);
        shot->setAttachment(nullptr);
        if (gameScene)
            gameScene->convert_ToPhysicsBubbles(shot);
        return false;
    }

    shot->reset_gridPosition(slot);
    lv->setBubbleAt(shot->row, shot->column, keep);
    if (auto* body = dynamic_cast<engine::PhysicsBody*>(shot->getAttachment()))
        body->setEnabled(false);
    shot->removeFromParentAndCleanup(false);
    board->addChild(shot);
    shot->setPosition(p);
    const Vec2 s = Bubble::calculate_Spritepos(cellOf(shot->column, shot->row));
    shot->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSettleSeconds, s)));
    return true;
}

Vec2 HelloWorld::find_NearestSlot(int row, int column, bool isLeft, bool isAbove) const {
    const Level* lv = level();
    if (!lv)
        return {-1.f, -1.f};
    return BoardRules::nearestFreeSlot(lv->bubbleMatrix, GridBounds::live(), row, column, isLeft,
                                       isAbove);
}

bool HelloWorld::check_IsvalidPosition(Vec2 cell) {
    return GridBounds::live().contains(cell);
}

Vec2 HelloWorld::correct_If_Invalid_Position(Vec2 cell) {
    return BoardRules::correctedCell(GridBounds::live(), cell);
}

// ---- neighbours and match groups -------------------------------------------------------------

std::vector<RefPtr<Bubble>> HelloWorld::neighbour_BubblesList(int row, int column) const {
    const Level* lv = level();
    if (!lv)
        return {};
    return BoardRules::neighbours(lv->bubbleMatrix, GridBounds::live(), row, column);
}

std::vector<Vec2> HelloWorld::neighbour_BubblesPositionList(int row, int column) {
    const auto cells = BoardGrid::neighbourPositions(row, column);
    return {cells.begin(), cells.end()};
}

void HelloWorld::reset_Bubbles() {
    if (const Level* lv = level())
        BoardRules::clearVisited(lv->bubbleMatrix);
}

std::vector<RefPtr<Bubble>> HelloWorld::findLinked_Bubble(Bubble* start, bool reset,
                                                          bool sameColour) {
    const Level* lv = level();
    if (!start || !lv)
        return {};
    if (reset)
        reset_Bubbles();
    return BoardRules::linkedGroup(lv->bubbleMatrix, GridBounds::live(), start, sameColour);
}

void HelloWorld::chech_matchingBubbles(float /*dt*/) {
    if (matchQueue.empty())
        return;
    RefPtr<Bubble> b = std::move(matchQueue.front());
    matchQueue.pop_front();
    // Another effect may have taken it off the board while it waited.
    if (!b || !boardLayer() || b->getParent() != boardLayer())
        return;

    // A spelled bubble in a match pops like the rest of its group, in the colour it matched by.
    if (b->category == Bubble::kSpelled) {
        b->imageId = BoardRules::matchColour(*b);
        b->category = Bubble::kSimple;
    }

    if (b->category == Bubble::kSimple) {
        for (const RefPtr<Bubble>& n : neighbour_BubblesList(b->row, b->column)) {
            if (!n)
                continue;
            if (n->imageId == Bubble::kHidden) {
                HiddenBubbleExplode reveal;
                reveal.createExplosion(n);
                gameScene->hiddenBubbleToSimpleBubble(n);
                break;
            }
            if (n->imageId == Bubble::kQuestion) {
                HiddenBubbleExplode reveal;
                reveal.createExplosion(n);
                gameScene->hiddenBubbleToSimpleBubble(n, b->imageId);
                break;
            }
        }
        BubbleExplode pop;
        pop.createExplosion(b);
    } else if (b->category == Bubble::kPower) {
        if (b->imageId == Bubble::kRowEliminator) {
            RowElimanator eliminator;
            eliminator.createExplosion(b);
        } else if (b->imageId == 26) {
            BubbleExplode pop;
            pop.createExplosion(b);
        }
    }
}

void HelloWorld::stoneFall(float /*dt*/) {
    for (auto it = debrisList.begin(); it != debrisList.end();) {
        FallingEffect* piece = it->get();
        piece->fallingMotion();
        piece->setRotation(piece->getAngle());
        if (piece->getPositionY() < g_visibleframeRect.originY) {
            piece->removeFromParent();
            it = debrisList.erase(it);
        } else {
            ++it;
        }
    }
    if (!removalQueue.empty()) {
        RefPtr<engine::Node> leaving = std::move(removalQueue.front());
        removalQueue.pop_front();
        if (leaving)
            leaving->removeFromParent();
    }
}

// ---- impact nudge ----------------------------------------------------------------------------

void HelloWorld::addEffect_NeighbourBubbles(Bubble* landed) {
    if (!landed)
        return;
    std::vector<RefPtr<Bubble>> pushed = neighbour_BubblesList(landed->row, landed->column);
    std::vector<RefPtr<Bubble>> secondRing;
    for (const RefPtr<Bubble>& n : pushed) {
        if (!n)
            continue;
        std::vector<RefPtr<Bubble>> around = neighbour_BubblesList(n->row, n->column);
        secondRing.insert(secondRing.end(), around.begin(), around.end());
    }
    pushed.insert(pushed.end(), secondRing.begin(), secondRing.end());

    // Each listing is one push, so bubbles reached along several paths give way further.
    for (const RefPtr<Bubble>& m : pushed) {
        if (!m)
            continue;
        const Vec2 away = (landed->getPosition() - m->getPosition()).getNormalized();
        RefPtr<engine::ActionInterval> out = engine::EaseQuadraticActionOut::create(
            engine::MoveBy::create(kNudgeSeconds, away * -kNudgeNeighbour));
        m->runAction(engine::Sequence::create({out, out->reverseFinite()}));
    }
    RefPtr<engine::ActionInterval> overshoot = engine::EaseQuadraticActionOut::create(
        engine::MoveBy::create(kNudgeSeconds, shotDirection * kNudgeLanded));
    landed->runAction(engine::Sequence::create({overshoot, overshoot->reverseFinite()}));
}

// ---- board mode hooks ------------------------------------------------------------------------

void HelloWorld::settleBoard() {
    findAndProcessFloatingBubbles(0);
    remove_EmptyRows();
}

engine::Node* HelloWorld::popScoreParent() const {
    return boardLayer();
}

void HelloWorld::eliminate_Row(const std::vector<RefPtr<Bubble>>& /*bubbles*/) {}

NeighbourReactionTable HelloWorld::neighbourReactions() const {
    return ShotLanding::scrollReactions();
}

// ---- board host ------------------------------------------------------------------------------

void HelloWorld::addTargetCount(int count) {
    collectTarget(count);
}

bool HelloWorld::isTargetReached() const {
    const Level* lv = level();
    return lv && targetCount >= lv->levelTarget;
}

bool HelloWorld::collectTarget(int count) {
    const bool before = isTargetReached();
    targetCount += count;
    return !before && isTargetReached();
}

std::vector<int> HelloWorld::magazineImageIds() const {
    std::vector<int> ids;
    if (bubbleCannon)
        for (const RefPtr<Bubble>& b : bubbleCannon->magazine)
            if (b)
                ids.push_back(b->imageId);
    return ids;
}
