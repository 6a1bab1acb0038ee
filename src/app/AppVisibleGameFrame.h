#pragma once

#include <optional>

#include "engine/core/Geometry.h"

// The on-screen part of the design area, its nine anchor points, and the design rectangle
// whose left and right edges are the board's side walls. One global instance,
// g_visibleframeRect, filled at start-up before any screen exists.
class AppVisibleGameFrame {
  public:
    // Reads the visible rectangle from the director and derives every other field from it.
    void initialize();
    // Centres a rectangle of `size` on the visible centre of the last initialize().
    void setDesignRect(engine::Size size);

    // The design rectangle; all zero before the first setDesignRect.
    engine::Rect getDesignRect() const { return designRect.value_or(engine::Rect{}); }
    bool hasDesignRect() const { return designRect.has_value(); }
    // The scale at which a picture of `size` covers the whole visible frame, keeping its
    // proportions.
    float coverScale(engine::Size size) const;

    float width = 0;
    float height = 0;
    float originX = 0;
    float originY = 0;
    engine::Vec2 left;
    engine::Vec2 right;
    engine::Vec2 top;
    engine::Vec2 bottom;
    engine::Vec2 center;
    engine::Vec2 topLeft;
    engine::Vec2 topRight;
    engine::Vec2 bottomLeft;
    engine::Vec2 bottomRight;
    std::optional<engine::Rect> designRect;
    engine::Rect visibleRect;
    // Where the portrait screens lay out: the visible frame's height and at most the design
    // width, centred. On a phone the whole visible frame; on a tablet or a landscape window the
    // middle of it, with background art on either side.
    engine::Rect column;
};

extern AppVisibleGameFrame g_visibleframeRect;
