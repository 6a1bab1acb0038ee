#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "app/SoundId.h"
#include "app/SoundManager.h"

// Every id from 1 to 16 has one name and one file of its own; numbers outside have neither.
TEST(SoundIdTest, EachOfTheSixteenIdsHasItsOwnNameAndFile) {
    std::set<std::string_view> names;
    std::set<std::string> files;
    for (int id = SoundManager::kFirstSoundId; id <= SoundManager::kLastSoundId; ++id) {
        SCOPED_TRACE("id " + std::to_string(id));
        EXPECT_FALSE(soundName(id).empty());
        ASSERT_NE(SoundManager::fileForSound(id), nullptr);
        names.insert(soundName(id));
        files.insert(SoundManager::fileForSound(id));
    }
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(files.size(), 16u);
    EXPECT_EQ(soundName(static_cast<int>(SoundId::Portal)), "Portal");
    EXPECT_STREQ(SoundManager::fileForSound(static_cast<int>(SoundId::Portal)),
                 "GameSounds/portalsound.ogg");
    EXPECT_STREQ(SoundManager::fileForSound(static_cast<int>(SoundId::Lazy)),
                 "GameSounds/LazyBubbleHit.ogg");
    for (int outside : {0, 17, -1}) {
        EXPECT_TRUE(soundName(outside).empty());
        EXPECT_EQ(SoundManager::fileForSound(outside), nullptr);
    }
}
