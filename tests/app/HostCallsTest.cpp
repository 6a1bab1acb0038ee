#include "app/HostCalls.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/HostBridge.h"
#include "support/LogCapture.h"

namespace {

// The host's Java side is written against these names: a renamed method or class is a call
// that silently never arrives.
TEST(HostCalls, EachCallNamesItsHostMethodAndOnDesktopOnlyLogsIt) {
    engine::Director::destroyInstance();
    auto scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    const auto liveBefore = engine::Ref::liveObjectCount();

    struct Case {
        const char* method;
        void (*call)();
    };
    const Case cases[] = {{"rateMe", &HostCalls::rateMe},
                          {"moreGames", &HostCalls::moreGames},
                          {"policy", &HostCalls::policy},
                          {"hideAd", &HostCalls::hideAd},
                          {"fullPageAd", &HostCalls::fullPageAd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        LogCapture log(engine::LogLevel::Debug);
        c.call();
        ASSERT_EQ(log.size(), 1u) << log.text();
        EXPECT_EQ(log.levels()[0], engine::LogLevel::Debug) << "no host is not a fault";
        const std::string call =
            std::string("org/starpop/game/StarpopActivity.") + c.method + "()V";
        EXPECT_EQ(log.countContaining(call), 1) << log.text();
    }
    EXPECT_FALSE(engine::HostBridge::callStaticVoid(HostCalls::kHostActivityClass, "rateMe"))
        << "no host method runs on desktop";

    // Nothing else happened: the same scene runs on, and nothing was made or kept.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());
    EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore);
    engine::Director::getInstance()->tick();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());
    scene.reset();
    engine::Director::destroyInstance();
}

}  // namespace
