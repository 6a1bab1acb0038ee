#pragma once

#include <string_view>

// Every sound effect the game plays, by the id the sound manager knows it under, with the
// file it plays. The list is the one place an id gets its name; code plays
// SoundId::Portal, never the number.
#define STARPOP_SOUND_IDS(X)                                                    \
    X(HitSimple, 1, "GameSounds/hitsimplebubble.ogg") /* never asked for */     \
    X(StarUp, 2, "GameSounds/starup.wav")             /* a star is earned */    \
    X(Hurdle, 3, "GameSounds/hitsstonebubble.ogg")    /* shot beside hurdle */  \
    X(LevelCleared, 4, "GameSounds/levelcleared.ogg") /* results: won */        \
    X(LevelFailed, 5, "GameSounds/levelfailed.ogg")   /* results: lost */       \
    X(Rescue, 6, "GameSounds/rescuealiensound.ogg")   /* a kitty cage breaks */ \
    X(RowEliminator, 7, "GameSounds/roweliminator.ogg")                         \
    X(Bomb, 8, "GameSounds/bomb.ogg")                                           \
    X(Pop, 9, "GameSounds/bubblepop2.ogg")                                      \
    X(CageBlast, 10, "GameSounds/cageblast.wav") /* after Rescue */             \
    X(Swap, 11, "GameSounds/exchange.ogg")       /* magazine swap */            \
    X(Reveal, 12, "GameSounds/hiddenbubble.ogg") /* hidden gets colour */       \
    X(Lazy, 13, "GameSounds/LazyBubbleHit.ogg")  /* zombie and lazy */          \
    X(Portal, 14, "GameSounds/portalsound.ogg")  /* drop into a light */        \
    X(Shoot, 15, "GameSounds/shoot2.ogg")                                       \
    X(TargetCollected, 16, "GameSounds/specialobject.ogg")

enum class SoundId : int {
#define STARPOP_SOUND_ENUM(name, id, file) name = id,
    STARPOP_SOUND_IDS(STARPOP_SOUND_ENUM)
#undef STARPOP_SOUND_ENUM
};

// The id's name as written above ("Portal"); empty for a number that is no sound.
constexpr std::string_view soundName(int id) {
    switch (id) {
#define STARPOP_SOUND_NAME(name, id, file) \
    case id:                               \
        return #name;
        STARPOP_SOUND_IDS(STARPOP_SOUND_NAME)
#undef STARPOP_SOUND_NAME
        default:
            return {};
    }
}
