#pragma once

#include <algorithm>

#include "app/AppVisibleGameFrame.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/ui/LayerColor.h"

// Placing menu screens on the visible frame, so that they hold together on tall phones,
// tablets and wide windows alike: points as fractions of the visible frame, and a scale that
// shrinks a panel until it fits.
class ScreenLayout {
  public:
    // The shortest visible height the menus are drawn for at full size (a 3:4 tablet).
    static constexpr float kFullSizeHeight = 1024.f;

    // The point at (fx, fy) of the visible frame: (0, 0) its bottom-left, (1, 1) its top-right.
    static engine::Vec2 visiblePoint(float fx, float fy) {
        const AppVisibleGameFrame& f = g_visibleframeRect;
        return {f.originX + fx * f.width, f.originY + fy * f.height};
    }

    // The largest scale, at most 1, at which `size` takes no more than the given fractions of
    // the visible width and height.
    static float fitScale(engine::Size size, float widthFraction, float heightFraction) {
        const AppVisibleGameFrame& f = g_visibleframeRect;
        float scale = 1.f;
        if (size.width > 0)
            scale = std::min(scale, widthFraction * f.width / size.width);
        if (size.height > 0)
            scale = std::min(scale, heightFraction * f.height / size.height);
        return std::max(scale, 0.05f);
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

    // The scale of buttons and titles on screens shorter than kFullSizeHeight (wide windows).
    static float compactScale() {
        return std::clamp(g_visibleframeRect.height / kFullSizeHeight, 0.05f, 1.f);
    }
};
