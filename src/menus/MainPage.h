#pragma once

#include "app/SoundManager.h"
#include "engine/core/Layer.h"

// The main page, the first screen after loading. It also holds the program's one sound
// manager, which every screen and effect uses.
class MainPage : public engine::Layer {
  public:
    static SoundManager soundManager;
};
