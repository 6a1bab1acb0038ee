#include "effects/LevelTargetCountEffect.h"

#include <string>

#include "board/Level.h"
#include "effects/EffectSupport.h"
#include "effects/ScoreEffect.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/ui/Label.h"
#include "gameplay/HelloWorld.h"

void LevelTargetCountEffect::createEffect(HelloWorld* layer) {
    Level* level = EffectSupport::levelOf(layer);
    if (!level || !layer->targetPanel)
        return;
    auto* label = layer->targetPanel->getChildByName<engine::Label>("targetLable");
    if (!label)
        return;
    label->setString(std::to_string(layer->targetCount) + "/" + std::to_string(level->levelTarget));
    label->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kBounceSeconds, 1.5f),
        engine::ScaleTo::create(kBounceSeconds, 1.f),
        engine::CallFuncN::create(&ScoreEffect::onEffectEnd),
    }));
}
