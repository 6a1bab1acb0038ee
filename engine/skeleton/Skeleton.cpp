/*
 * Poses a rig by combining the setup values in the shared SkeletonData with animation timelines.
 * bones_ and slots_ run parallel to the data's bones and slots, so one index serves both. A new
 * pose is built in a fixed order: setToSetupPose, then apply once per animation, then
 * updateWorldTransforms. Until that last call the world transforms still show the previous pose.
 */
#include "engine/skeleton/Skeleton.h"

namespace engine {

Skeleton::Skeleton(RefPtr<SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->getBones().size());
    slots_.resize(data_->getSlots().size());
    setToSetupPose();
    updateWorldTransforms();
}

void Skeleton::setToSetupPose() {
    const auto& bones = data_->getBones();
    for (size_t i = 0; i < bones.size(); ++i) {
        const SkeletonData::Bone& b = bones[i];
        bones_[i].x = b.x;
        bones_[i].y = b.y;
        bones_[i].rotation = b.rotation;
        bones_[i].scaleX = b.scaleX;
        bones_[i].scaleY = b.scaleY;
    }
    const auto& slots = data_->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        slots_[i].color = slots[i].color;
        slots_[i].attachment = slots[i].setupAttachment;
    }
}

// Bone values are worked out from the setup pose, not from the current one, so animations applied
// in turn replace each other instead of adding up. With a setup rotation of 10, one that keys 20
// gives 30, and a later one that keys 5 gives 15, not 35.
void Skeleton::apply(const SkeletonData::Animation& animation, float time) {
    const auto& setup = data_->getBones();
    for (const SkeletonData::Timeline& t : animation.timelines) {
        const std::array<float, 4> v = t.sample(time);
        const size_t target = static_cast<size_t>(t.target);
        switch (t.type) {
            case SkeletonData::TimelineType::Rotate:
                bones_[target].rotation = setup[target].rotation + v[0];
                break;
            case SkeletonData::TimelineType::Translate:
                bones_[target].x = setup[target].x + v[0];
                bones_[target].y = setup[target].y + v[1];
                break;
            // Scale keys are factors: a setup scale of 2 keyed at 1.5 gives 3, and a key of 1
            // leaves the setup scale.
            case SkeletonData::TimelineType::Scale:
                bones_[target].scaleX = setup[target].scaleX * v[0];
                bones_[target].scaleY = setup[target].scaleY * v[1];
                break;
            case SkeletonData::TimelineType::Color:
                slots_[target].color = {v[0], v[1], v[2], v[3]};
                break;
        }
    }
    for (const SkeletonData::AttachmentTimeline& t : animation.attachmentTimelines)
        slots_[static_cast<size_t>(t.slot)].attachment = t.sample(time);
}

void Skeleton::updateWorldTransforms() {
    const auto& setup = data_->getBones();
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        const AffineTransform local = AffineTransform::translation(b.x, b.y) *
                                      AffineTransform::rotation(degreesToRadians(b.rotation)) *
                                      AffineTransform::scaling(b.scaleX, b.scaleY);
        // Parents come first in the file, so theirs is already up to date.
        const int parent = setup[i].parent;
        // A negative parent marks a root, whose local transform is already its world transform.
        b.world = parent < 0 ? local : bones_[static_cast<size_t>(parent)].world * local;
    }
}

const Skeleton::Bone* Skeleton::findBone(std::string_view name) const {
    const int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

const Skeleton::Slot* Skeleton::findSlot(std::string_view name) const {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

}  // namespace engine
