// The bubbles: every board kind drawn at a given centre and radius (design units), plus the
// big cages. Shared by the bubble sheet, the effect frames, the menus and the icon.
#pragma once

#include <cairo.h>

#include "Draw.h"

namespace assetgen {

// The colour-blind symbol of colour i (0..8) centred on (cx, cy), `size` across.
void symbolPath(cairo_t* cr, int colour, double cx, double cy, double size);
void drawColourBubble(cairo_t* cr, double cx, double cy, double r, int colour);

void drawStoneBubble(cairo_t* cr, double cx, double cy, double r);
void drawGlassBubble(cairo_t* cr, double cx, double cy, double r);
void drawBombBubble(cairo_t* cr, double cx, double cy, double r, int frame);  // frame 0..3
void drawZombieBubble(cairo_t* cr, double cx, double cy, double r, int frame);
void drawGearBubble(cairo_t* cr, double cx, double cy, double r);
void drawWoodBubble(cairo_t* cr, double cx, double cy, double r, bool cracked);
void drawRowBubble(cairo_t* cr, double cx, double cy, double r);
void drawCannonBombBubble(cairo_t* cr, double cx, double cy, double r);
void drawRainbowBubble(cairo_t* cr, double cx, double cy, double r);
void drawQuestionBubble(cairo_t* cr, double cx, double cy, double r);
void drawBonusBubble(cairo_t* cr, double cx, double cy, double r);
void drawBonusCounter(cairo_t* cr, double cx, double cy, double r, int count);  // 1..3
void drawCageBackdrop(cairo_t* cr, double cx, double cy, double r);
void drawSpelledBubble(cairo_t* cr, double cx, double cy, double r);
void drawFrozenBubble(cairo_t* cr, double cx, double cy, double r);
void drawHiddenCover(cairo_t* cr, double cx, double cy, double r);
// Big cages centred on their own cell; `reaper` picks the reaper cell look.
void drawHexCage(cairo_t* cr, double cx, double cy, bool reaper);
// The base cage over its cell and the three cells on its left (even rows).
void drawBaseCage(cairo_t* cr, double cx, double cy);
// The clear-the-top target: an atom with three orbits, electrons at `phase` (0..1).
void drawAtom(cairo_t* cr, double cx, double cy, double r, double phase);

}  // namespace assetgen
