#include <gtest/gtest.h>

#include <optional>

#include "board/Bubble.h"
#include "gameplay/ShotLanding.h"

namespace {

std::optional<NeighbourReaction> reactionOf(NeighbourReactionTable table, int category,
                                            int imageId) {
    engine::RefPtr<Bubble> probe = Bubble::create();
    probe->category = category;
    probe->imageId = imageId;
    const NeighbourReactionRule* rule = ShotLanding::ruleFor(table, *probe);
    if (!rule)
        return std::nullopt;
    return rule->reaction;
}

}  // namespace

// The two boards' tables side by side: the rotating board has no bonus or cage-part rows, and
// a kind that only looks like a special one (a spelled or freezed coat) never reacts.
TEST(ShotLandingTest, EachBoardModeReactsByItsOwnTable) {
    using R = NeighbourReaction;
    struct Case {
        const char* name;
        int category;
        int imageId;
        std::optional<R> scroll;
        std::optional<R> rotating;
    };
    const Case cases[] = {
        {"row eliminator", 2, 20, R::QueueRowEliminator, R::QueueRowEliminator},
        {"rainbow", 2, 22, R::FillRainbow, R::FillRainbow},
        {"bonus", 2, 24, R::FeedBonus, std::nullopt},
        {"hidden", 1, 11, R::RevealHidden, R::RevealHidden},
        {"bomb", 1, 13, R::Blast, R::Blast},
        {"zombie", 1, 14, R::Zombify, R::Zombify},
        {"wood", 1, 17, R::CrackWood, R::CrackWood},
        {"cracked wood", 1, 18, R::ShakeCrackedWood, R::ShakeCrackedWood},
        {"cage part", 6, 62, R::BreakReaperCage, std::nullopt},
        {"simple", 0, 3, std::nullopt, std::nullopt},
        {"hurdle", 1, 10, std::nullopt, std::nullopt},
        {"gear", 1, 15, std::nullopt, std::nullopt},
        {"spelled", 4, 42, std::nullopt, std::nullopt},
        {"freezed", 5, 51, std::nullopt, std::nullopt},
        {"reaper cell", 3, 32, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reactionOf(ShotLanding::scrollReactions(), c.category, c.imageId), c.scroll);
        EXPECT_EQ(reactionOf(ShotLanding::rotatingReactions(), c.category, c.imageId), c.rotating);
    }
}
