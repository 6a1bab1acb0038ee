#pragma once

#include <algorithm>

#include "app/AppVisibleGameFrame.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/ui/LayerColor.h"

// Placing menu screens in the visible frame's portrait column, so that they hold together on
// tall phones, tablets and wide windows alike: a scale that shrinks a panel until it fits,
// and a stand-in for a button whose picture is missing.
class ScreenLayout {
  public:
    // The largest scale, at most 1, at which `size` takes no more than the given fractions of
    // the column's width and height.
    static float fitScale(engine::Size size, float widthFraction, float heightFraction) {
        const engine::Size c = g_visibleframeRect.column.size;
        float scale = 1.f;
        if (size.width > 0)
            scale = std::min(scale, widthFraction * c.width / size.width);
        if (size.height > 0)
            scale = std::min(scale, heightFraction * c.height / size.height);
        return std::max(scale, 0.05f);
    }

    // The panel "Panel/readybase.png" has the word "LEVEL" in its header band, ending 28 units
    // right of the middle, 95 below the top. The number follows it a word space on, whatever
    // its width: "LEVEL 12", never "LEVEL12" or a wide number running into the word.
    static void placeAfterLevelWord(engine::Node* number, engine::Size panel) {
        constexpr float kWordEnd = 28.f;
        constexpr float kWordSpace = 14.f;
        constexpr float kBelowTop = 95.f;
        number->setAnchorPoint({0.f, 0.5f});
        number->setPosition(panel.width / 2 + kWordEnd + kWordSpace, panel.height - kBelowTop);
    }

    // A button whose picture is missing has no size: nothing to see or tap, and perhaps no
    // way on. It gets `size` and a plain face instead.
    static void standInIfEmpty(engine::Node* button, engine::Size size) {
        const engine::Size now = button->getContentSize();
        if (now.width > 0 && now.height > 0)
            return;
        button->setContentSize(size);
        if (auto face = engine::LayerColor::create(engine::Color4B(255, 196, 64, 230), size.width,
                                                   size.height))
            button->addChild(face, -1);
    }
};
