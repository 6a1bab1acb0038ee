// The results card and the intro panel write "LEVEL 12" as a person would: the number a word
// space after the word in the panel's header band, however many digits it has, and inside the
// band.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "gameplay/GameplayFixture.h"
#include "menus/GameOverPage.h"
#include "menus/WinLoose.h"

namespace {

class LevelWordTest : public GameplayFixture {};

TEST_F(LevelWordTest, TheNumberFollowsTheWordLevelAWordSpaceOn) {
    // The band's "LEVEL" ends 28 units right of the panel's middle; the band itself 110 units
    // inside the panel's right edge.
    constexpr float kWordEnd = 28.f;
    constexpr float kBandInset = 110.f;
    for (int level : {1, 12, 360}) {
        for (const bool results : {true, false}) {
            SCOPED_TRACE((results ? "results, level " : "intro, level ") + std::to_string(level));
            startHarness();
            harness->runScene(results ? WinLoose::createScene(level, 100, WinLoose::kLost, 0)
                                      : GameOverPage::createScene(level, 0));
            harness->step(40);
            auto* number = harness->find<engine::Label>(results ? WinLoose::kNumberName
                                                                : GameOverPage::kNumberName);
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->getString(), std::to_string(level));
            const engine::Node* panel = number->getParent();
            const float middle = panel->getContentSize().width / 2;
            const engine::Rect box = number->getBoundingBox();
            EXPECT_GE(box.getMinX() - (middle + kWordEnd), 10.f) << "a word space after LEVEL";
            EXPECT_LE(box.getMinX() - (middle + kWordEnd), 20.f) << "not a gap";
            EXPECT_LE(box.getMaxX(), panel->getContentSize().width - kBandInset)
                << "inside the band";
        }
    }
}

}  // namespace
