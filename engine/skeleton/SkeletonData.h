#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace engine {

// A parsed skeletal rig (docs/SKELETON_FORMAT.md): bones, slots, region attachments bound to
// their atlas regions, and animations. Immutable once made, so every SkeletonAnimation of one
// rig may share it. Lengths are already multiplied by the load scale.
class SkeletonData : public Ref {
  public:
    static constexpr const char* kFormat = "starpop-skeleton-1";
    // Numbers beyond this (lengths, angles, scales, times) are taken as damage.
    static constexpr float kMaxMagnitude = 1.0e6f;

    struct Bone {
        std::string name;
        int parent = -1;  // an earlier bone, or -1 for the root
        float x = 0.f, y = 0.f;
        float rotation = 0.f;  // degrees, counter-clockwise
        float scaleX = 1.f, scaleY = 1.f;
    };
    struct Attachment {
        std::string name;
        int region = -1;  // index into the atlas's regions
        // The rectangle's corners in the bone's space: bottom-left, bottom-right, top-left,
        // top-right of the upright image.
        std::array<Vec2, 4> corners;
    };
    struct Slot {
        std::string name;
        int bone = 0;
        int setupAttachment = -1;  // index into attachments, or -1 for none
        Color4F color;
        std::vector<Attachment> attachments;
        int findAttachment(std::string_view name) const;
    };

    enum class TimelineType { Rotate, Translate, Scale, Color };
    struct Keyframe {
        float time = 0.f;
        // Rotate: angle. Translate, Scale: x, y. Color: r, g, b, a (0..1).
        std::array<float, 4> value{};
        // Holds its value until the next keyframe instead of moving towards it.
        bool stepped = false;
    };
    struct Timeline {
        TimelineType type;
        int target;  // a bone (rotate, translate, scale) or a slot (color)
        std::vector<Keyframe> keys;
        // The value at `time`: the first value before the first key, the last after the last.
        std::array<float, 4> sample(float time) const;
    };
    struct AttachmentKey {
        float time = 0.f;
        int attachment = -1;  // index into the slot's attachments, -1 hides
    };
    struct AttachmentTimeline {
        int slot;
        std::vector<AttachmentKey> keys;
        int sample(float time) const;
    };
    struct Animation {
        std::string name;
        float duration = 0.f;  // the time of its last keyframe
        std::vector<Timeline> timelines;
        std::vector<AttachmentTimeline> attachmentTimelines;
    };

    // Reads skeleton JSON held in memory, binding attachments to `atlas` (kept by the data)
    // and multiplying every length by `scale`. Null, with `error` naming the element and what
    // is wrong with it, when the text is damaged or names what is not there.
    static RefPtr<SkeletonData> parse(std::string_view json, SkeletonAtlas atlas, float scale,
                                      std::string* error);

    const std::vector<Bone>& getBones() const { return bones_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    const std::vector<Animation>& getAnimations() const { return animations_; }
    const SkeletonAtlas& getAtlas() const { return atlas_; }
    float getScale() const { return scale_; }

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    // Null when there is no such animation.
    const Animation* findAnimation(std::string_view name) const;

  private:
    SkeletonData() = default;

    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Animation> animations_;
    std::unordered_map<std::string, size_t> boneIndex_;
    std::unordered_map<std::string, size_t> slotIndex_;
    std::unordered_map<std::string, size_t> animationIndex_;
    SkeletonAtlas atlas_;
    float scale_ = 1.f;
};

}  // namespace engine
