#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Animation.h"

namespace engine {

// Frame animations by name, loaded from animation property lists:
//   format 2: "animations" = { name: { "frames": [ { "spriteframe", "delayUnits" } ],
//             "delayPerUnit", "loops", "restoreOriginalFrame" } }, and "properties" =
//             { "spritesheets": [ sheet plists loaded first ], "format": 2 }
//   format 1: "animations" = { name: { "frames": [ frame names ], "delay" } }
// Frames are looked up in the sprite-frame cache when the file is loaded.
class AnimationCache {
  public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // A missing or damaged file logs one line and adds nothing. An animation naming a frame
    // the sprite-frame cache lacks is left out with one log line; the others are added.
    // True when the file was read.
    bool addAnimationsWithFile(std::string_view plist);
    bool addAnimationsWithData(std::string_view plistText, std::string_view sourceName);

    void addAnimation(RefPtr<Animation> animation, std::string_view name);
    // Null and one log line when there is no such animation.
    Animation* getAnimation(std::string_view name) const;
    void removeAnimation(std::string_view name);
    void removeAllAnimations() { animations_.clear(); }
    size_t getAnimationCount() const { return animations_.size(); }
    // In name order.
    std::vector<std::string> getAnimationNames() const;

  private:
    AnimationCache() = default;

    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
