#include "engine/core/Geometry.h"

#include <algorithm>
#include <numbers>

namespace engine {

Vec2 Vec2::rotateByAngle(Vec2 pivot, float radians) const {
    const float cs = std::cos(radians), sn = std::sin(radians);
    const Vec2 d = *this - pivot;
    return {pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
}

AffineTransform AffineTransform::rotation(float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.f)
        return {};
    const float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                       apply(Vec2{r.getMinX(), r.getMaxY()}),
                       apply(Vec2{r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

float degreesToRadians(float deg) {
    return deg * std::numbers::pi_v<float> / 180.f;
}
float radiansToDegrees(float rad) {
    return rad * 180.f / std::numbers::pi_v<float>;
}

}  // namespace engine
