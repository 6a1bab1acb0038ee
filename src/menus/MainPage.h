#pragma once

#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"
#include "menus/MenuScreen.h"

// The title screen, the first screen after loading: background, title, the play button that
// leads to the planets, the like, more-games and policy buttons (host calls) and the switch
// that turns music and sound effects on and off together. The back key ends the app.
//
// Its soundManager is the program's one sound manager, which lives in app/SoundManager.
class MainPage : public MenuScreen {
  public:
    // The program's one sound manager, SoundManager::shared(), by its historic name.
    static SoundManager& soundManager;

    // Names of the page's nodes, for tests and tools that look for them.
    static constexpr const char* kLayerName = "MainPage";
    static constexpr const char* kMenuName = "mainMenu";
    static constexpr const char* kPlayName = "play";
    static constexpr const char* kSoundSwitchName = "soundSwitch";
    static constexpr float kPageTurnSeconds = 1.f;

    // A new scene holding a new main page.
    static engine::RefPtr<engine::Scene> createScene();
    // The image files the page shows, for a loader to decode ahead of it.
    static std::vector<std::string> imageFiles();
    static engine::RefPtr<MainPage> create();

    // Play: turns the page to the planet page.
    void goToPlanetPage(engine::Ref* sender);
    // Host calls "rateMe", "moreGames" and "policy".
    void like(engine::Ref* sender);
    void moregames(engine::Ref* sender);
    void policy(engine::Ref* sender);
    // Music on: stops it and silences music and effects; off: restarts the music from its
    // start and turns both on again.
    void switchSound();

    // The page takes input from here on: the run's launch time ends (see --stats).
    void onEnterTransitionDidFinish() override;

  private:
    MainPage() = default;
    bool init();
    void onKeyReleased(engine::KeyCode key) override;
};
