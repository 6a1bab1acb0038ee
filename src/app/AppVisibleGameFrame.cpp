#include "app/AppVisibleGameFrame.h"

#include <algorithm>

#include "engine/core/Director.h"

AppVisibleGameFrame g_visibleframeRect;

void AppVisibleGameFrame::initialize() {
    visibleRect = engine::Director::getInstance()->getVisibleRect();
    width = visibleRect.size.width;
    height = visibleRect.size.height;
    originX = visibleRect.origin.x;
    originY = visibleRect.origin.y;
    center = {originX + width / 2, originY + height / 2};
    left = {originX, center.y};
    right = {originX + width, center.y};
    top = {center.x, originY + height};
    bottom = {center.x, originY};
    topLeft = {originX, originY + height};
    topRight = {originX + width, originY + height};
    bottomLeft = {originX, originY};
    bottomRight = {originX + width, originY};
    const float columnWidth =
        std::min(width, engine::Director::getInstance()->getDesignResolutionSize().width);
    column = engine::Rect{center.x - columnWidth / 2, originY, columnWidth, height};
}

float AppVisibleGameFrame::coverScale(engine::Size size) const {
    if (size.width <= 0 || size.height <= 0)
        return 1.f;
    return std::max(width / size.width, height / size.height);
}

void AppVisibleGameFrame::setDesignRect(engine::Size size) {
    designRect = engine::Rect{center.x - size.width / 2, center.y - size.height / 2, size.width,
                              size.height};
}
