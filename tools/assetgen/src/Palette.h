// The hand-kept palette of the game: the nine bubble colours, the six planet palettes and the
// UI colours. Everything else is mixed from these.
#pragma once

#include "Draw.h"

namespace assetgen::palette {

// Bubble colours 0..8, in image-id order ("0.png" .. "8.png").
inline constexpr Rgba kBubble[9] = {
    hex(0xec3442),  // 0 red      heart
    hex(0xff8c1a),  // 1 orange   triangle
    hex(0xffd11a),  // 2 yellow   star
    hex(0x3cc84a),  // 3 green    clover cross
    hex(0x1fc6e6),  // 4 cyan     drop
    hex(0x2f66ff),  // 5 blue     diamond
    hex(0x9a4cff),  // 6 purple   moon
    hex(0xff5cb6),  // 7 pink     flower
    hex(0x606a80),  // 8 graphite square
};
inline constexpr const char* kBubbleName[9] = {"red",  "orange", "yellow", "green",   "cyan",
                                               "blue", "purple", "pink",   "graphite"};

// UI.
inline constexpr Rgba kInk = hex(0x24124d);  // outlines of text and icons
inline constexpr Rgba kPanelTop = hex(0x4b2f96);
inline constexpr Rgba kPanelBottom = hex(0x22155a);
inline constexpr Rgba kGold = hex(0xffc93c);
inline constexpr Rgba kGoldDark = hex(0xc0730e);
inline constexpr Rgba kButtonGreen = hex(0x3ccf4e);
inline constexpr Rgba kButtonBlue = hex(0x2f8cff);
inline constexpr Rgba kButtonOrange = hex(0xff9d1e);
inline constexpr Rgba kButtonPink = hex(0xff4f9a);
inline constexpr Rgba kButtonPurple = hex(0x8c52ff);

// One palette per planet: sky (deep and light), planet surface (base, light, dark), accent.
struct Planet {
    const char* name;
    Rgba deep, sky, base, light, dark, accent;
};
inline constexpr Planet kPlanets[7] = {
    {"Bubblonia", hex(0x0b1640), hex(0x2a56b8), hex(0x3fbf6a), hex(0xa8f07a), hex(0x1a6a55),
     hex(0x5fd0ff)},
    {"Sandora", hex(0x2a1030), hex(0xb8562a), hex(0xf0a040), hex(0xffe08a), hex(0xa04a20),
     hex(0xffd060)},
    {"Glacia", hex(0x081a3a), hex(0x3a8ad0), hex(0x8fe0ff), hex(0xf0ffff), hex(0x3a78c0),
     hex(0xc8f4ff)},
    {"Violetta", hex(0x180a36), hex(0x6a3ac8), hex(0xa060f0), hex(0xe0b0ff), hex(0x4a2090),
     hex(0xff8af0)},
    {"Magmar", hex(0x200808), hex(0xa02a1a), hex(0xe84a2a), hex(0xffb040), hex(0x6a1010),
     hex(0xffe070)},
    {"Candyra", hex(0x2a0a30), hex(0xd04a9a), hex(0xff8ac8), hex(0xfff0f8), hex(0xb03a80),
     hex(0x8af0e0)},
    {"Aurum", hex(0x1a1206), hex(0x8a6a2a), hex(0xf0c850), hex(0xfff4c0), hex(0x9a6a10),
     hex(0xffffff)},
};

}  // namespace assetgen::palette
