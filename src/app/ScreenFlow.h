#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// The one way between screens. A screen never includes another screen: it asks here for the
// next one, and this is the only code that knows every screen and creates level scenes.
//
// Every show call replaces the running scene (through the transition) at the director's next
// step; main thread only.
class ScreenFlow {
  public:
    ScreenFlow() = delete;

    // How one screen gives way to the next.
    struct Transition {
        enum class Kind { Cut, Fade, PageTurn, MoveInFromLeft, MoveInFromRight, MoveInFromBottom };

        Kind kind = Kind::Cut;
        float seconds = 0.f;

        static Transition cut() { return {}; }
        static Transition fade(float s) { return {Kind::Fade, s}; }
        static Transition pageTurn(float s) { return {Kind::PageTurn, s}; }
        static Transition moveInFromLeft(float s) { return {Kind::MoveInFromLeft, s}; }
        static Transition moveInFromRight(float s) { return {Kind::MoveInFromRight, s}; }
        static Transition moveInFromBottom(float s) { return {Kind::MoveInFromBottom, s}; }
    };

    // The outcome of a decided level, as the results page takes it.
    static constexpr int kLevelLost = 0;
    static constexpr int kLevelWon = 1;

    // The screen the loading screen hands over to: the board preview (--board), the level
    // --level names (or its intro panel saying why it cannot be played), else the main page.
    static engine::RefPtr<engine::Scene> createFirstScene();
    // Whether that is the main page (no --board, no --level).
    static bool firstSceneIsMainPage();

    // Every screen shown through these finds the loading screen's preload complete.
    static void showMainPage(Transition how);
    // Reloads the stored progress (the planet page does on every visit).
    static void showPlanetPage(Transition how);
    // The levels of the planet chosen last.
    static void showLevelPage(Transition how);
    // The intro panel of `level`: its number, its goal and Play.
    static void showLevelIntro(int level, Transition how);
    // Starts `level` on the board its type asks for, with fresh grid metrics. False (logged)
    // when its file cannot be read or its type has no board; nothing changes then.
    static bool startLevel(int level, Transition how);
    // The results page of a decided level; `state` is kLevelWon or kLevelLost.
    static void showResults(int level, int score, int state, int stars, Transition how);
    // Ends the app.
    static void quit();

    // Whether a level of `levelType` can be played in this build.
    static bool hasBoardFor(int levelType);
    // The asset name of level `level`'s file.
    static std::string levelFileName(int level);
    // Reads level `level`'s file, resets the grid metrics and builds the level's scene. Null
    // (logged) when the file cannot be read or its type has no board.
    static engine::RefPtr<engine::Scene> createLevelScene(int level);

  private:
    static void show(engine::RefPtr<engine::Scene> scene, Transition how);
};
