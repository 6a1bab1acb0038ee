#include "support/LayerSupport.h"

#include "app/PhysicsTags.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "engine/physics/PhysicsBody.h"
#include "gameplay/HelloWorld.h"

namespace LayerSupport {

engine::Vec2 cellInLayer(const HelloWorld& layer, int column, int row) {
    const engine::Vec2 p = Bubble::calculate_Spritepos(
        engine::Vec2{static_cast<float>(column), static_cast<float>(row)});
    return layer.convertToNodeSpace(layer.boardLayer()->convertToWorldSpace(p));
}

int bubbleCount(const Level& level) {
    int n = 0;
    for (const auto& slots : level.bubbleMatrix)
        for (const auto& b : slots)
            n += b ? 1 : 0;
    return n;
}

void loadColour(HelloWorld& layer, int colour) {
    Bubble* loaded = layer.bubbleCannon->magazine.front();
    loaded->init_Bubble(-1, -1, colour);
    loaded->setPictureFromImageId();
}

Bubble* launchAt(HelloWorld& layer, engine::Vec2 position, engine::Vec2 direction, int colour) {
    engine::RefPtr<Bubble> shot = Bubble::create();
    shot->init_Bubble(-1, -1, colour);
    shot->setPictureFromImageId();
    shot->setPosition(position);
    engine::RefPtr<engine::PhysicsBody> body =
        engine::PhysicsBody::createCircle(shot->getContentSize().width / 2);
    body->setName("firedBody");
    body->setContactTestBitmask(bodytag::kShot);
    body->setCollisionBitmask(1);
    body->setGravityEnable(false);
    shot->setAttachment(body);
    layer.addChild(shot);
    layer.flyingBubbles.push_back(shot);
    layer.shotDirection = direction.getNormalized();
    return shot;
}

int settle(GameHarness& harness, const HelloWorld& layer, int maxFrames) {
    int frames = 0;
    while (frames < maxFrames && (!layer.flyingBubbles.empty() || layer.bubbleCannon->busy ||
                                  !layer.matchQueue.empty())) {
        harness.step(1);
        ++frames;
    }
    return frames;
}

}  // namespace LayerSupport
