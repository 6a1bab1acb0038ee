#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// One pose of a rig: each bone's local values and world transform, each slot's colour and
// shown attachment. "World" here is the rig's own space (origin between the feet, y up); the
// node drawing the rig maps it on into the scene.
class Skeleton {
  public:
    struct Bone {
        float x = 0.f, y = 0.f;
        float rotation = 0.f;  // degrees, counter-clockwise
        float scaleX = 1.f, scaleY = 1.f;
        AffineTransform world;
    };
    struct Slot {
        Color4F color;
        int attachment = -1;  // index into the slot data's attachments, -1 for none
    };

    explicit Skeleton(RefPtr<SkeletonData> data);

    // Every bone and slot back to the setup values of the file.
    void setToSetupPose();
    // Sets what the animation's timelines key, at `time` seconds into it, on top of the setup
    // values; what it does not key is left as it is. Call setToSetupPose first.
    void apply(const SkeletonData::Animation& animation, float time);
    // World transforms from the local values, parents first.
    void updateWorldTransforms();

    const SkeletonData& getData() const { return *data_; }
    const std::vector<Bone>& getBones() const { return bones_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    // Null when there is no such bone / slot.
    const Bone* findBone(std::string_view name) const;
    const Slot* findSlot(std::string_view name) const;

  private:
    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
};

}  // namespace engine
