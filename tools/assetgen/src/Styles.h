// The house text styles: candy letters with a dark ink outline, shared by the baked-in labels
// of panels and buttons and by the bitmap fonts, so all text in the game looks alike.
#pragma once

#include "Palette.h"
#include "Text.h"

namespace assetgen {

// Gold letters, dark outline, soft shadow: headings and numbers.
inline TextStyle goldText(double size) {
    TextStyle t;
    t.font = FontId::Display;
    t.size = size;
    t.top = hex(0xfff7c2);
    t.bottom = hex(0xffb81c);
    t.outline = size * 0.09;
    t.outlineColor = palette::kInk;
    t.shadowDy = size * 0.07;
    t.shadowColor = hex(0x000000, 0.35);
    t.gloss = 0.5;
    return t;
}

// White letters with a coloured outline: button captions.
inline TextStyle buttonText(double size, Rgba outline) {
    TextStyle t;
    t.font = FontId::Display;
    t.size = size;
    t.top = hex(0xffffff);
    t.bottom = hex(0xeef4ff);
    t.outline = size * 0.1;
    t.outlineColor = outline;
    t.shadowDy = size * 0.06;
    t.shadowColor = hex(0x000000, 0.3);
    return t;
}

}  // namespace assetgen
