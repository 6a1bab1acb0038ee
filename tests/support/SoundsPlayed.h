#pragma once

#include <string>
#include <vector>

// The sound effects the game has asked the audio engine for, read from the engine's record of
// requests (heard or not: headless and muted runs ask all the same). Recording must be on.
class SoundsPlayed {
  public:
    // Turns the record on, from empty.
    static void startRecording();
    static void clear();
    // The game's sound ids (1-16) of the effects asked for, in order; other files are left out.
    static std::vector<int> ids();
    // How often one sound id was asked for.
    static int count(int id);
    // The files of every effect asked for, in order.
    static std::vector<std::string> files();
};
