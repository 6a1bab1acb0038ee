#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/BoardFixture.h"
#include "board/Bubble.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

TEST(BubbleTest, ImageNamesByIdAndCategory) {
    struct Case {
        const char* name;
        int imageId;
        int category;
        const char* image;  // "" : no picture
    } cases[] = {
        {"colour 0", 0, 0, "0.png"},
        {"colour 8", 8, 0, "8.png"},
        {"9 in category 0 is taken as colour 0", 9, 0, "0.png"},
        {"hurdle", 10, 1, "hurdlebubble.png"},
        {"hidden, anchor and burst share one picture", 11, 1, "emptybubble.png"},
        {"anchor", 12, 1, "emptybubble.png"},
        {"bomb: digit 3 of the obstacle list", 13, 1, "bomb1.png"},
        {"burst", 16, 1, "emptybubble.png"},
        {"cracked wood", 18, 1, "wood_crack.png"},
        {"19 is past the obstacle list", 19, 1, ""},
        {"row eliminator", 20, 2, "r1.png"},
        {"bonus", 24, 2, "gabriz.png"},
        {"26 has no picture of its own", 26, 2, ""},
        {"29 is past the power list", 29, 2, ""},
        {"kitty cage", 30, 3, "blur.png"},
        {"hexagon cage", 31, 3, "bottomforhexagon.png"},
        {"base cage", 33, 3, "base.png"},
        {"34 is past the cage list", 34, 3, ""},
        {"39 is past the cage list", 39, 3, ""},
        {"spelled, whatever its colour", 45, 4, "spelled.png"},
        {"uncoloured spelled", 40, 4, "spelled.png"},
        {"freezed, whatever its colour", 57, 5, "freezed.png"},
        {"cage part", 60, 6, ""},
        {"no such category", 75, 7, ""},
    };
    Bubble::initBubbleImageIds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bubble::get_Bubble_ImageName(c.imageId % 10, c.category), c.image);
    }
    EXPECT_EQ(Bubble::get_Bubble_ImageName(-1, 0), "");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(12, 1), "");
}

TEST(BubbleTest, InitialisationAndTheColourOrderTable) {
    engine::RefPtr<Bubble> b = Bubble::create();
    EXPECT_EQ(b->speed, 1300);
    EXPECT_FALSE(b->visited || b->destroyed || b->activated || b->rotated || b->reaperMarked);
    EXPECT_EQ(b->row, 0);
    EXPECT_EQ(b->column, 0);
    EXPECT_EQ(b->getSpriteFrame(), nullptr);

    b->init_Bubble(-1, -1, 3);
    EXPECT_EQ(b->row, -1);
    EXPECT_EQ(b->column, -1);
    EXPECT_EQ(b->imageId, 3);
    EXPECT_EQ(b->category, 0);

    struct Case {
        const char* name;
        int imageId, category;
    } cases[] = {
        {"freezed", 52, 5},
        {"cage", 31, 3},
        // Category 6 exists only at run time: init leaves the category as it was.
        {"cage part keeps the previous category", 60, 3},
        {"simple again", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->init_Bubble(2, 7, c.imageId);
        EXPECT_EQ(b->imageId, c.imageId);
        EXPECT_EQ(b->category, c.category);
    }

    b->reset_gridPosition({4.9f, 3.2f});
    EXPECT_EQ(b->column, 4);
    EXPECT_EQ(b->row, 3);

    Bubble::simpleBubbleIMageIds = {5, 5};
    Bubble::initBubbleImageIds();
    EXPECT_EQ(Bubble::simpleBubbleIMageIds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

class BubblePictureTest : public BoardFixture {};

TEST_F(BubblePictureTest, ThawingAFreezedBubble) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_NE(frames->findSpriteFrame("7.png"), nullptr);
    engine::RefPtr<Bubble> b = Bubble::create();
    b->init_Bubble(1, 1, 57);
    b->setPictureFromImageId();
    EXPECT_EQ(b->getSpriteFrame(), frames->findSpriteFrame("freezed.png"));
    b->addChild(engine::Sprite::createWithSpriteFrameName("back.png"));
    b->addChild(engine::Sprite::create());

    b->freezedtoSimple();
    EXPECT_EQ(b->imageId, 7);
    EXPECT_EQ(b->category, 0);
    EXPECT_EQ(b->getSpriteFrame(), frames->findSpriteFrame("7.png"));
    EXPECT_EQ(b->getChildrenCount(), 0u);

    struct Case {
        const char* name;
        int imageId;
        const char* picture;
    } others[] = {
        {"simple", 3, "3.png"},
        {"wood", 17, "wood.png"},
        {"spelled", 42, "spelled.png"},
        {"kitty cage", 30, "blur.png"},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<Bubble> o = Bubble::create();
        o->init_Bubble(1, 1, c.imageId);
        o->setPictureFromImageId();
        o->addChild(engine::Sprite::create());
        const int category = o->category;
        o->freezedtoSimple();
        EXPECT_EQ(o->imageId, c.imageId);
        EXPECT_EQ(o->category, category);
        EXPECT_EQ(o->getSpriteFrame(), frames->findSpriteFrame(c.picture));
        EXPECT_EQ(o->getChildrenCount(), 1u);
    }
}

TEST_F(BubblePictureTest, WoodCracksAndAKindWithoutPictureKeepsItsOwn) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::RefPtr<Bubble> wood = Bubble::create();
    wood->init_Bubble(0, 0, 17);
    wood->setPictureFromImageId();
    wood->breakwoodBubble();
    EXPECT_EQ(wood->getSpriteFrame(), frames->findSpriteFrame("wood_crack.png"));
    EXPECT_EQ(wood->imageId, 17) << "the caller changes the image id";

    engine::RefPtr<Bubble> b = Bubble::create();
    b->init_Bubble(0, 0, 2);
    b->setPictureFromImageId();
    b->init_Bubble(0, 0, 26);
    b->setPictureFromImageId();
    EXPECT_EQ(b->getSpriteFrame(), frames->findSpriteFrame("2.png"));
}

TEST_F(BubblePictureTest, ZombiesSwayForwardsOrBackwards) {
    std::set<int> firstFrames;
    for (int i = 0; i < 20; ++i) {
        engine::RefPtr<Bubble> z = Bubble::create();
        z->init_Bubble(0, 0, 14);
        z->setPictureFromImageId();
        host->addChild(z);
        z->simpleToZombiebubble();
        EXPECT_EQ(z->getNumberOfRunningActions(), 1u);
        harness->step(1);
        firstFrames.insert(
            z->getSpriteFrame() ==
                    engine::SpriteFrameCache::getInstance()->findSpriteFrame("zombie1.png")
                ? 1
                : 2);
    }
    EXPECT_EQ(firstFrames.size(), 2u) << "both directions come up";
}

}  // namespace
