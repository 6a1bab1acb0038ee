// Skeleton JSON against a fixed atlas: parsing, then every animation played and posed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const SkeletonAtlas atlas = [] {
        setLogSink([](LogLevel, const char*, void*) {}, nullptr);
        SkeletonAtlas a;
        if (!SkeletonAtlas::parse("page cat.png 512 256\n"
                                  "region body 0 0 180 150\nregion head 180 0 140 120\n"
                                  "region tail 0 150 200 60\nregion a 0 0 8 8\n",
                                  a, nullptr))
            __builtin_trap();
        return a;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    RefPtr<SkeletonData> skeleton = SkeletonData::parse(text, atlas, 1.f, &error);
    if (!skeleton) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (const SkeletonData::Bone& b : skeleton->getBones()) {
        if (b.parent >= 0 && &skeleton->getBones()[static_cast<size_t>(b.parent)] >= &b)
            __builtin_trap();  // parents come first
    }
    Skeleton pose(skeleton);
    for (const SkeletonData::Animation& a : skeleton->getAnimations()) {
        for (float t : {-1.f, 0.f, a.duration * 0.5f, a.duration, a.duration + 1.f}) {
            pose.setToSetupPose();
            pose.apply(a, t);
            pose.updateWorldTransforms();
        }
    }
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(skeleton);
    const auto& animations = skeleton->getAnimations();
    for (size_t i = 0; i < animations.size() && i < 4; ++i) {
        const int track = static_cast<int>(i % 2);
        if (i == 0)
            node->setAnimation(track, animations[i].name, true);
        else
            node->addAnimation(track, animations[i].name, i % 3 == 0, 0.1f * static_cast<float>(i));
    }
    for (int frame = 0; frame < 30; ++frame)
        node->update(1.f / 60);
    return 0;
}
