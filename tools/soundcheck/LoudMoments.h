// The loudest moments of play, as the game asks for their sounds: which sound ids start on
// which 1/60 s frame. The recording test and the soundcheck tool play the same moments.
#pragma once

#include <vector>

namespace soundcheck {

struct Cue {
    int frame;    // 1/60 s frames after the moment starts
    int soundId;  // the game's sound id
    int count;    // how many requests of it on that frame
};

struct Moment {
    const char* name;
    std::vector<Cue> cues;
    double seconds;  // how long it rings after its first cue
};

// Sound ids as the game numbers them.
constexpr int kRescueSound = 6;
constexpr int kBombSound = 8;
constexpr int kPopSound = 9;
constexpr int kCageBlastSound = 10;
constexpr int kZombieSound = 13;

// Every moment plays over the music, which starts this long before it.
constexpr double kMusicLeadSeconds = 0.4;

inline std::vector<Moment> loudMoments() {
    std::vector<Moment> moments;
    // A bomb takes its six neighbours with it: all start on the same frame.
    moments.push_back({"bomb with six pops", {{0, kBombSound, 1}, {0, kPopSound, 6}}, 1.6});
    // A group of lazy (zombie) bubbles wakes together.
    moments.push_back({"five-zombie group", {{0, kZombieSound, 5}}, 0.9});
    // A kitty cage breaks: the rescue and the blast together.
    moments.push_back({"cage break", {{0, kRescueSound, 1}, {0, kCageBlastSound, 1}}, 1.3});
    // A ten-bubble match pops one bubble every 0.03 s (every second frame).
    Moment match{"ten-pop match", {}, 0.9};
    for (int i = 0; i < 10; ++i)
        match.cues.push_back({2 * i, kPopSound, 1});
    moments.push_back(match);
    return moments;
}

}  // namespace soundcheck
