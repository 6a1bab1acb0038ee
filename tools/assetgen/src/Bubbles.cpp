// Group "bubbles": the sheet "animations/Bubbles" with every board bubble picture, the bomb and
// zombie animation frames and the three big cages.
#include <string>

#include "BubbleArt.h"
#include "Context.h"
#include "SpriteSheet.h"

namespace assetgen {

namespace {

constexpr double kCell = 57;  // a bubble frame is 57 x 57 design units (114 x 114 px)
constexpr double kCentre = 28.5;
constexpr double kRadius = 28.0;

template <typename F>
Canvas bubbleFrame(F draw) {
    Canvas c(kCell, kCell);
    draw(c.cr(), kCentre, kCentre, kRadius);
    return c;
}

}  // namespace

void generateBubbles(Context& ctx) {
    SpriteSheet sheet("animations/Bubbles");
    for (int i = 0; i < 9; ++i) {
        sheet.add(std::to_string(i) + ".png",
                  bubbleFrame([i](cairo_t* cr, double x, double y, double r) {
                      drawColourBubble(cr, x, y, r, i);
                  }));
    }
    sheet.add("hurdlebubble.png", bubbleFrame(drawStoneBubble));
    sheet.add("emptybubble.png", bubbleFrame(drawGlassBubble));
    for (int f = 0; f < 4; ++f) {
        sheet.add("bomb" + std::to_string(f + 1) + ".png",
                  bubbleFrame([f](cairo_t* cr, double x, double y, double r) {
                      drawBombBubble(cr, x, y, r, f);
                  }));
        sheet.add("zombie" + std::to_string(f + 1) + ".png",
                  bubbleFrame([f](cairo_t* cr, double x, double y, double r) {
                      drawZombieBubble(cr, x, y, r, f);
                  }));
    }
    sheet.add("wheel1.png", bubbleFrame(drawGearBubble));
    sheet.add("wood.png", bubbleFrame([](cairo_t* cr, double x, double y, double r) {
                  drawWoodBubble(cr, x, y, r, false);
              }));
    sheet.add("wood_crack.png", bubbleFrame([](cairo_t* cr, double x, double y, double r) {
                  drawWoodBubble(cr, x, y, r, true);
              }));
    sheet.add("r1.png", bubbleFrame(drawRowBubble));
    sheet.add("cannonbomb.png", bubbleFrame(drawCannonBombBubble));
    sheet.add("rainbow.png", bubbleFrame(drawRainbowBubble));
    sheet.add("question.png", bubbleFrame(drawQuestionBubble));
    sheet.add("gabriz.png", bubbleFrame(drawBonusBubble));
    sheet.add("blur.png", bubbleFrame(drawCageBackdrop));
    sheet.add("spelled.png", bubbleFrame(drawSpelledBubble));
    sheet.add("freezed.png", bubbleFrame(drawFrozenBubble));
    {
        // Big cages: the cell and its six neighbours (cells at +-57 and +-28.5/+-50).
        Canvas hex(184, 162);
        drawHexCage(hex.cr(), 92, 81, false);
        sheet.add("bottomforhexagon.png", std::move(hex));
        Canvas reaper(184, 162);
        drawHexCage(reaper.cr(), 92, 81, true);
        sheet.add("reapercell.png", std::move(reaper));
        // The base cage: its cell and three on its left; the frame stays centred on the cell.
        Canvas base(176, 162);
        drawBaseCage(base.cr(), 88, 81);
        sheet.add("base.png", std::move(base));
    }
    sheet.write(ctx);
}

}  // namespace assetgen
