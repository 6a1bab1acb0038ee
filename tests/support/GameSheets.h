#pragma once

// The sprite sheets and named animations the loading screen puts in the engine's caches, for
// tests that build boards, effects or screens without going through the loading screen. It
// reads the loading screen's own table, so a sheet added there reaches every such test.
class GameSheets {
  public:
    // Loads what is not in the caches yet (the asset root must be set). Cheap when they are.
    static void load();
};
