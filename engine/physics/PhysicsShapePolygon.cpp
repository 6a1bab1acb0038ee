#include "engine/physics/PhysicsShapePolygon.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

std::vector<cpVect> toCp(const std::vector<Vec2>& points) {
    std::vector<cpVect> out;
    out.reserve(points.size());
    for (const Vec2& p : points)
        out.push_back(cpv(p.x, p.y));
    return out;
}

}  // namespace

std::vector<Vec2> PhysicsShapePolygon::hullOf(const Vec2* points, int count, Vec2 offset) {
    if (!points || count < 3 || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return {};
    std::vector<cpVect> in;
    in.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return {};
        in.push_back(cpv(points[i].x + offset.x, points[i].y + offset.y));
    }
    // The library's hull reduction reads one point past the count it is given (its own
    // documentation asks for `count`); the spare point keeps that read inside the buffer.
    std::vector<cpVect> hull(in.size() + 1);
    const int n = cpConvexHull(count, in.data(), hull.data(), nullptr, 0.0);
    if (n < 3 || !(cpAreaForPoly(n, hull.data(), 0.0) > 1e-6))
        return {};
    std::vector<Vec2> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back({static_cast<float>(hull[i].x), static_cast<float>(hull[i].y)});
    return out;
}

RefPtr<PhysicsShapePolygon> PhysicsShapePolygon::create(const Vec2* points, int count,
                                                        const PhysicsMaterial& material,
                                                        Vec2 offset) {
    std::vector<Vec2> hull = hullOf(points, count, offset);
    if (hull.empty()) {
        ENGINE_LOGW("physics: refused a polygon of %d points: not finite or no area", count);
        return nullptr;
    }
    return RefPtr<PhysicsShapePolygon>(
        new PhysicsShapePolygon(Type::Polygon, std::move(hull), material));
}

RefPtr<PhysicsShapePolygon> PhysicsShapePolygon::create(const std::vector<Vec2>& points,
                                                        const PhysicsMaterial& material,
                                                        Vec2 offset) {
    return create(points.data(), static_cast<int>(points.size()), material, offset);
}

PhysicsShapePolygon::PhysicsShapePolygon(Type type, std::vector<Vec2> hull,
                                         const PhysicsMaterial& material)
    : PhysicsShape(type, material), points_(std::move(hull)) {
    const std::vector<cpVect> verts = toCp(points_);
    adoptCpShape(cpPolyShapeNewRaw(nullptr, static_cast<int>(verts.size()), verts.data(), 0.0));
}

float PhysicsShapePolygon::getArea() const {
    const std::vector<cpVect> verts = toCp(points_);
    return static_cast<float>(cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), 0.0));
}

float PhysicsShapePolygon::getMoment(float mass) const {
    const std::vector<cpVect> verts = toCp(points_);
    return static_cast<float>(
        cpMomentForPoly(mass, static_cast<int>(verts.size()), verts.data(), cpvzero, 0.0));
}

Vec2 PhysicsShapePolygon::getCenter() const {
    const std::vector<cpVect> verts = toCp(points_);
    const cpVect c = cpCentroidForPoly(static_cast<int>(verts.size()), verts.data());
    return {static_cast<float>(c.x), static_cast<float>(c.y)};
}

void PhysicsShapePolygon::debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld,
                                    Color4B color, float globalZ) const {
    Vec2 origin;
    float angle = 0.f;
    if (!bodyPlacement(origin, angle))
        return;
    const AffineTransform t = sceneToWorld * AffineTransform::translation(origin.x, origin.y) *
                              AffineTransform::rotation(angle);
    std::vector<Vec2> corners;
    corners.reserve(points_.size());
    for (const Vec2& p : points_)
        corners.push_back(t.apply(p));
    renderer.drawSolidPolygon(corners.data(), corners.size(),
                              Color4B{color.r, color.g, color.b, 40}, globalZ);
    for (size_t i = 0; i < corners.size(); ++i)
        renderer.drawSegment(corners[i], corners[(i + 1) % corners.size()], 1.f, color, globalZ);
}

}  // namespace engine
