#include "app/DemoScene.h"

engine::RefPtr<engine::Scene> DemoScene::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

engine::RefPtr<DemoScene> DemoScene::create() {
    engine::RefPtr<DemoScene> layer(new DemoScene());
    return layer->init() ? layer : nullptr;
}

bool DemoScene::init() {
    setName("DemoScene");
    return true;
}
