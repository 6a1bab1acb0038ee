#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>(new Layer());
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace engine
