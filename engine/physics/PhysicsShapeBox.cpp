#include "engine/physics/PhysicsShapeBox.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

RefPtr<PhysicsShapeBox> PhysicsShapeBox::create(Size size, const PhysicsMaterial& material,
                                                Vec2 offset) {
    const float w = size.width / 2;
    const float h = size.height / 2;
    const Vec2 corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    std::vector<Vec2> hull;
    if (std::isfinite(w) && std::isfinite(h) && w > 0.f && h > 0.f)
        hull = hullOf(corners, 4, offset);
    if (hull.empty()) {
        ENGINE_LOGW("physics: refused a box of %g x %g", static_cast<double>(size.width),
                    static_cast<double>(size.height));
        return nullptr;
    }
    return RefPtr<PhysicsShapeBox>(new PhysicsShapeBox(std::move(hull), size, material));
}

PhysicsShapeBox::PhysicsShapeBox(std::vector<Vec2> corners, Size size,
                                 const PhysicsMaterial& material)
    : PhysicsShapePolygon(Type::Box, std::move(corners), material), size_(size) {}

}  // namespace engine
