// The named frame animations of "animations/animations.plist": names, frames and timing.
// The effect and bubble groups draw exactly these frames; main checks that they all exist.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct AnimationDef {
    std::string name;
    std::vector<std::string> frames;
    double delayPerUnit;  // seconds per frame
    int loops;
    bool restoreOriginalFrame;
};

const std::vector<AnimationDef>& animationDefs();

// "prefix" + i + ".png" for i in [first, last].
std::vector<std::string> frameSequence(const std::string& prefix, int first, int last);

}  // namespace assetgen
