// Feeds arbitrary body files to the body loader. The first line of the input is the body name
// to build, the rest is the file. Besides the sanitizers (and the physics library's own
// assertions), it checks that every shape it builds is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/MyBodyParser.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Sprite.h"

namespace {
void quiet(engine::LogLevel, const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (engine::setLogSink(&quiet, nullptr), true);
    (void)silenced;

    size_t split = 0;
    while (split < size && split < 64 && data[split] != '\n')
        ++split;
    const std::string name(reinterpret_cast<const char*>(data), split);
    const size_t rest = split < size ? split + 1 : size;

    MyBodyParser* parser = MyBodyParser::getInstance();
    parser->parse(data + rest, size - rest);

    std::vector<std::vector<engine::Vec2>> polygons;
    const bool valid = parser->bodyPolygons({200, 100}, {0.5f, 0.5f}, name, polygons);
    for (const auto& polygon : polygons) {
        if (polygon.size() < 3)
            __builtin_trap();
        for (engine::Vec2 p : polygon)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                __builtin_trap();
    }

    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create();
    sprite->setContentSize({200, 100});
    engine::RefPtr<engine::PhysicsBody> body =
        parser->bodyFormJson(sprite, name, engine::PhysicsMaterial{0.6f, 0.8f, 5.0f});
    if ((body != nullptr) != valid)
        __builtin_trap();
    if (body && !std::isfinite(body->getMass()))
        __builtin_trap();
    return 0;
}
