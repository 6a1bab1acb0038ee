#include "app/ScreenFlow.h"

#include "app/GameApp.h"
#include "app/GameOptions.h"
#include "app/Loading.h"
#include "board/BoardPreview.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/ui/TransitionFade.h"
#include "engine/ui/TransitionMoveInB.h"
#include "engine/ui/TransitionMoveInL.h"
#include "engine/ui/TransitionMoveInR.h"
#include "engine/ui/TransitionPageTurn.h"
#include "gameplay/RotateLevel.h"
#include "gameplay/ScrollLevel.h"
#include "menus/GameOverPage.h"
#include "menus/LevelPage.h"
#include "menus/MainPage.h"
#include "menus/PlanetPage.h"
#include "menus/ProgressStore.h"
#include "menus/WinLoose.h"

using engine::RefPtr;
using engine::Scene;

bool ScreenFlow::firstSceneIsMainPage() {
    const GameOptions& options = GameOptions::current();
    return options.boardFile.empty() && options.level <= 0;
}

RefPtr<Scene> ScreenFlow::createFirstScene() {
    const GameOptions& options = GameOptions::current();
    if (!options.boardFile.empty())
        return BoardPreview::createScene(options.boardFile);
    if (const int level = options.level; level > 0) {
        if (RefPtr<Scene> scene = createLevelScene(level))
            return scene;
        // The panel says on screen why the level cannot be played; Back leads into the menus.
        ENGINE_LOGW("ScreenFlow: level %d cannot be started; showing its intro panel", level);
        PlanetPage::currentPlanetNumber = ProgressStore::planetOf(level);
        return GameOverPage::createScene(level, 0);
    }
    return MainPage::createScene();
}

void ScreenFlow::showMainPage(Transition how) {
    Loading::finishPreload();
    GameApp::layOutForNextScreen();
    show(MainPage::createScene(), how);
}

void ScreenFlow::showPlanetPage(Transition how) {
    Loading::finishPreload();
    GameApp::layOutForNextScreen();
    show(PlanetPage::createScene(), how);
}

void ScreenFlow::showLevelPage(Transition how) {
    Loading::finishPreload();
    GameApp::layOutForNextScreen();
    show(LevelPage::createScene(), how);
}

void ScreenFlow::showLevelIntro(int level, Transition how) {
    Loading::finishPreload();
    GameApp::layOutForNextScreen();
    show(GameOverPage::createScene(level, 0), how);
}

bool ScreenFlow::startLevel(int level, Transition how) {
    Loading::finishPreload();
    RefPtr<Scene> scene = createLevelScene(level);
    if (!scene)
        return false;
    show(std::move(scene), how);
    return true;
}

void ScreenFlow::showResults(int level, int score, int state, int stars, Transition how) {
    Loading::finishPreload();
    GameApp::layOutForNextScreen();
    show(WinLoose::createScene(level, score, state, stars), how);
}

void ScreenFlow::quit() {
    engine::Director::getInstance()->end();
}

bool ScreenFlow::hasBoardFor(int levelType) {
    return levelType == Level::CLEAR_TOP || levelType == Level::FREE_KITTY ||
           levelType == Level::ROTATING;
}

std::string ScreenFlow::levelFileName(int level) {
    return "levelData/levelData" + std::to_string(level) + ".json";
}

RefPtr<Scene> ScreenFlow::createLevelScene(int level) {
    GameApp::layOutForNextScreen();
    const std::string file = levelFileName(level);
    if (!LevelReadFromJson::read_Json(file)) {
        ENGINE_LOGW("ScreenFlow: level %d cannot be read from %s", level, file.c_str());
        return nullptr;
    }
    const int type = LevelReadFromJson::levelType;
    if (!hasBoardFor(type)) {
        ENGINE_LOGW("ScreenFlow: level %d is of type %d, which has no board in this build", level,
                    type);
        return nullptr;
    }
    Bubble::resetStaticElements();
    // The results page and Back lead to this level's planet, however the level was reached.
    PlanetPage::currentPlanetNumber = ProgressStore::planetOf(level);
    if (type == Level::ROTATING)
        return RotateLevel::createScene(type, level);
    return ScrollLevel::createScene(type, level);
}

void ScreenFlow::show(RefPtr<Scene> scene, Transition how) {
    if (!scene)
        return;
    RefPtr<Scene> shown;
    switch (how.kind) {
        case Transition::Kind::Cut:
            break;
        case Transition::Kind::Fade:
            shown = RefPtr<Scene>(engine::TransitionFade::create(how.seconds, scene));
            break;
        case Transition::Kind::PageTurn:
            shown = RefPtr<Scene>(engine::TransitionPageTurn::create(how.seconds, scene, false));
            break;
        case Transition::Kind::MoveInFromLeft:
            shown = RefPtr<Scene>(engine::TransitionMoveInL::create(how.seconds, scene));
            break;
        case Transition::Kind::MoveInFromRight:
            shown = RefPtr<Scene>(engine::TransitionMoveInR::create(how.seconds, scene));
            break;
        case Transition::Kind::MoveInFromBottom:
            shown = RefPtr<Scene>(engine::TransitionMoveInB::create(how.seconds, scene));
            break;
    }
    engine::Director::getInstance()->replaceScene(shown ? shown : scene);
}
