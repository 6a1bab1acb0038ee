#include "support/GameSheets.h"

#include "app/Loading.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"

void GameSheets::load() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets) {
        if (!frames->isSpriteFramesWithFileLoaded(sheet.frames))
            frames->addSpriteFramesWithFile(sheet.frames, sheet.image);
    }
    // The animations name frames of the sheets, so they come after them.
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    if (animations->getAnimationCount() == 0)
        animations->addAnimationsWithFile(Loading::kAnimationFile);
}
