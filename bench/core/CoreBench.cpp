// Engine core: one scheduler + action step of a busy scene, and touch dispatch.

#include <benchmark/benchmark.h>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

using namespace engine;

namespace {

// One director tick (action manager, updates, timers) of a scene of `nodes` nodes, each
// running a sequence of a move, a scale and a callback. The sequence is repeated so that every
// measured tick has all of them in flight.
void BM_SchedulerActionStep(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    auto scene = Scene::create();
    director->runWithScene(scene);
    auto layer = Layer::create();
    scene->addChild(layer);
    const int nodes = static_cast<int>(state.range(0));
    int callbacks = 0;
    for (int i = 0; i < nodes; ++i) {
        auto n = Node::create();
        n->setPosition({static_cast<float>(i % 30) * 25, static_cast<float>(i / 30) * 25});
        layer->addChild(n);
        n->runAction(RepeatForever::create(Sequence::create({
            MoveBy::create(0.25f, {10, 5}),
            ScaleBy::create(0.25f, 1.5f),
            CallFunc::create([&callbacks] { ++callbacks; }),
        })));
    }
    for (auto _ : state) {
        director->tick();
    }
    benchmark::DoNotOptimize(callbacks);
    state.counters["nodes"] = nodes;
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    scene.reset();
    layer.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_SchedulerActionStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One touch (began, moved, ended) through `listeners` scene-graph listeners, each hit-testing
// its node; the touch lands on the bottom-most node, so every listener is asked. The second
// argument adds nodes without listeners, which the paint-order walk still visits.
void BM_TouchDispatch(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    auto scene = Scene::create();
    director->runWithScene(scene);
    EventDispatcher* dispatcher = director->getEventDispatcher();
    const int listeners = static_cast<int>(state.range(0));
    const int extra = static_cast<int>(state.range(1));
    int ended = 0;
    for (int i = 0; i < listeners; ++i) {
        auto n = Node::create();
        n->setContentSize({57, 57});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(
            {30.f + static_cast<float>(i % 12) * 60, 30.f + static_cast<float>(i / 12) * 60});
        scene->addChild(n);
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        Node* raw = n.get();
        l->onTouchBegan = [raw](Touch* t) {
            const Vec2 p = raw->convertToNodeSpace(t->getLocation());
            return Rect{{0, 0}, raw->getContentSize()}.containsPoint(p);
        };
        l->onTouchEnded = [&ended](Touch*) { ++ended; };
        dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    }
    for (int i = 0; i < extra; ++i)
        scene->addChild(Node::create());
    const Vec2 bottomMost{30, 30};
    for (auto _ : state) {
        dispatcher->dispatchTouchBegan(0, bottomMost);
        dispatcher->dispatchTouchMoved(0, bottomMost + Vec2{1, 0});
        dispatcher->dispatchTouchEnded(0, bottomMost + Vec2{1, 0});
    }
    if (ended != static_cast<int>(state.iterations()))
        state.SkipWithError("the touch was lost");
    state.counters["listeners"] = listeners;
    scene.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_TouchDispatch)->Args({100, 0})->Args({100, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace
