#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HostCalls.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/HostBridge.h"

namespace {

struct Line {
    engine::LogLevel level;
    std::string text;
};

TEST(HostCalls, OnDesktopEachCallOnlyWritesOneDebugLineAndTheCallerGoesOn) {
    engine::Director::destroyInstance();
    auto scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    const auto liveBefore = engine::Ref::liveObjectCount();

    std::vector<Line> lines;
    engine::setLogSink(
        [](engine::LogLevel level, const char* text, void* user) {
            static_cast<std::vector<Line>*>(user)->push_back({level, text});
        },
        &lines);
    struct Case {
        const char* method;
        void (*call)();
    };
    const Case cases[] = {{"rateMe", &HostCalls::rateMe},
                          {"moreGames", &HostCalls::moreGames},
                          {"policy", &HostCalls::policy},
                          {"hideAd", &HostCalls::hideAd},
                          {"fullPageAd", &HostCalls::fullPageAd}};
    int returned = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        lines.clear();
        c.call();
        ++returned;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Debug);
        EXPECT_NE(lines[0].text.find(c.method), std::string::npos) << lines[0].text;
    }
    EXPECT_FALSE(engine::HostBridge::callStaticVoid(HostCalls::kHostActivityClass, "rateMe"))
        << "no host method runs on desktop";
    engine::setLogSink(nullptr, nullptr);

    EXPECT_EQ(returned, 5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());
    EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore);
    engine::Director::getInstance()->tick();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());
    scene.reset();
    engine::Director::destroyInstance();
}

}  // namespace
