// The loudest moments of play, as the game asks for their sounds: which sound ids start on
// which 1/60 s frame. The recording test and the soundcheck tool play the same moments.
#pragma once

#include <vector>

#include "app/SoundId.h"

namespace soundcheck {

struct Cue {
    int frame;  // 1/60 s frames after the moment starts
    SoundId sound;
    int count;  // how many requests of it on that frame
};

struct Moment {
    const char* name;
    std::vector<Cue> cues;
    double seconds;  // how long it rings after its first cue
};

// Every moment plays over the music, which starts this long before it.
constexpr double kMusicLeadSeconds = 0.4;

inline std::vector<Moment> loudMoments() {
    std::vector<Moment> moments;
    // A bomb takes its six neighbours with it: all start on the same frame.
    moments.push_back({"bomb with six pops", {{0, SoundId::Bomb, 1}, {0, SoundId::Pop, 6}}, 1.6});
    // A group of lazy (zombie) bubbles wakes together.
    moments.push_back({"five-zombie group", {{0, SoundId::Lazy, 5}}, 0.9});
    // A kitty cage breaks: the rescue and the blast together.
    moments.push_back({"cage break", {{0, SoundId::Rescue, 1}, {0, SoundId::CageBlast, 1}}, 1.3});
    // A ten-bubble match pops one bubble every 0.03 s (every second frame).
    Moment match{"ten-pop match", {}, 0.9};
    for (int i = 0; i < 10; ++i)
        match.cues.push_back({2 * i, SoundId::Pop, 1});
    moments.push_back(match);
    return moments;
}

}  // namespace soundcheck
