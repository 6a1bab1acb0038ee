#pragma once

#include "app/SoundManager.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// The title screen, the first screen after loading: background, title, the play button, the
// like, more-games and policy buttons (host calls) and the switch that turns music and sound
// effects on and off together. The back key ends the app.
//
// Its soundManager is the program's one sound manager, which lives in app/SoundManager.
class MainPage : public engine::Layer {
  public:
    // The program's one sound manager, SoundManager::shared(), by its historic name.
    static SoundManager& soundManager;

    // Names of the page's nodes, for tests and tools that look for them.
    static constexpr const char* kLayerName = "MainPage";
    static constexpr const char* kMenuName = "mainMenu";
    static constexpr const char* kPlayName = "play";
    static constexpr const char* kSoundSwitchName = "soundSwitch";
    // The level the play button starts when --level gives none.
    static constexpr int kDefaultLevel = 1;
    static constexpr float kLevelFadeSeconds = 0.5f;

    // A new scene holding a new main page.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainPage> create();

    // The scene of level `levelNumber`, built from its level file for the board its type asks
    // for, with fresh grid metrics. Null (logged) when the file cannot be read or the type
    // has no board yet; the previous level's results are then left as they were.
    static engine::RefPtr<engine::Scene> createLevelScene(int levelNumber);

    // Play: fades to the level given by --level, else level 1. Stays here when it cannot be
    // started.
    void play(engine::Ref* sender);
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
};
