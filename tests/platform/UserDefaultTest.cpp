#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "support/StagedChild.h"

using engine::FileUtils;
using engine::UserDefault;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A settings store in a fresh data folder of its own.
class UserDefaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starpop-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir_.string());
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        fs::remove_all(dir_);
    }
    // What a new process would see.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    fs::path file() const { return dir_ / UserDefault::kFileName; }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(UserDefaultTest, ValuesReadBackByKindWithDefaults) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("unlockedLevels", 12);
    ud->setIntegerForKey("negative", INT_MIN);
    ud->setStringForKey("StarValues", "3,2,1");
    ud->setStringForKey("digits", "42");
    ud->setStringForKey("empty", "");

    struct Case {
        const char* name;
        const char* key;
        int integer;         // with default -7
        std::string string;  // with default "dflt"
    };
    const Case cases[] = {
        {"integer", "unlockedLevels", 12, "12"},
        {"smallest integer", "negative", INT_MIN, std::to_string(INT_MIN)},
        {"text", "StarValues", -7, "3,2,1"},
        {"text of digits counts as an integer", "digits", 42, "42"},
        {"empty text is a value", "empty", -7, ""},
        {"missing key", "nothing", -7, "dflt"},
    };
    for (const char* when : {"same run", "reopened"}) {
        UserDefault* store = when == std::string_view("same run") ? ud : reopen();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " (" + when + ")");
            EXPECT_EQ(store->getIntegerForKey(c.key, -7), c.integer);
            EXPECT_EQ(store->getStringForKey(c.key, "dflt"), c.string);
        }
    }
}

TEST_F(UserDefaultTest, ABatchIsStoredInOneWriteAndReadsBackLikeSingleSets) {
    UserDefault* ud = UserDefault::getInstance();
    ud->commit(UserDefault::Batch{});
    EXPECT_TRUE(filesInFolder().empty()) << "an empty batch writes nothing";

    ud->setStringForKey("kept", "as it was");
    ud->setIntegerForKey("replaced", 1);
    UserDefault::Batch batch;
    batch.setInteger("replaced", 2).setString("text", "a,b").setInteger("replaced", 3);
    batch.setString("more", "");
    ud->commit(batch);
    auto check = [](const UserDefault* store) {
        EXPECT_EQ(store->getIntegerForKey("replaced"), 3) << "the last value set in the batch";
        EXPECT_EQ(store->getStringForKey("text"), "a,b");
        EXPECT_TRUE(store->hasKey("more"));
        EXPECT_EQ(store->getStringForKey("kept"), "as it was");
    };
    check(ud);
    check(reopen());
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{UserDefault::kFileName});
}

TEST_F(UserDefaultTest, FileIsReadableJsonAndLeavesNoTemporaries) {
    UserDefault::getInstance()->setIntegerForKey("unlockedLevels", 5);
    UserDefault::getInstance()->setStringForKey("BestScores", "100,200");
    const nlohmann::json j = nlohmann::json::parse(readText(file()), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << readText(file());
    EXPECT_EQ(j.value("unlockedLevels", 0), 5);
    EXPECT_EQ(j.value("BestScores", ""), "100,200");
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{UserDefault::kFileName});
}

TEST_F(UserDefaultTest, SurvivesARestartOfTheProcess) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault::destroyInstance();
        UserDefault::getInstance()->setIntegerForKey("unlockedLevels", 37);
        UserDefault::getInstance()->setStringForKey("StarValues", "3,3,2");
        _exit(0);  // no destructors, no flushing: only what set() made durable
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    UserDefault* ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("unlockedLevels", 0), 37);
    EXPECT_EQ(ud->getStringForKey("StarValues", ""), "3,3,2");
}

TEST_F(UserDefaultTest, DamagedFileIsKeptAsideDefaultsAreUsedAndTheNextWriteIsValid) {
    const std::string valid = "{\n  \"StarValues\": \"3,2\",\n  \"unlockedLevels\": 9\n}\n";
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"empty", ""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\x00\x00 not settings", 24)},
        {"zeros", std::string(64, '\0')},
        {"json but not an object", "[1, 2, 3]"},
        {"json string", "\"unlockedLevels\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::destroyInstance();
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove(e.path());
        std::ofstream(file(), std::ios::binary) << c.content;

        UserDefault* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getIntegerForKey("unlockedLevels", 1), 1);
        EXPECT_EQ(ud->getStringForKey("StarValues", "none"), "none");
        const fs::path aside = dir_ / (std::string(UserDefault::kFileName) + ".damaged");
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readText(aside), c.content) << "the damaged file is kept as it was";
        EXPECT_FALSE(fs::exists(file()));

        ud->setIntegerForKey("unlockedLevels", 2);
        ud = reopen();
        EXPECT_EQ(ud->getIntegerForKey("unlockedLevels", 0), 2);
        EXPECT_FALSE(nlohmann::json::parse(readText(file()), nullptr, false).is_discarded());
    }
}

TEST_F(UserDefaultTest, AnUnreadableStoreIsMovedAsideNotOverwritten) {
    // A folder where the file should be cannot be read as settings (even by root).
    fs::create_directory(file());
    std::ofstream(file() / "inside") << "kept";
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("unlockedLevels", 1), 1);
    ud->setIntegerForKey("unlockedLevels", 3);
    EXPECT_TRUE(ud->lastWriteSucceeded());
    EXPECT_EQ(reopen()->getIntegerForKey("unlockedLevels", 0), 3);
    EXPECT_EQ(readText(dir_ / (std::string(UserDefault::kFileName) + ".damaged") / "inside"),
              "kept");
}

TEST_F(UserDefaultTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    std::ofstream(file()) << "{first";
    UserDefault::getInstance();
    std::ofstream(file()) << "{second";
    reopen();
    const std::string base = std::string(UserDefault::kFileName) + ".damaged";
    EXPECT_EQ(readText(dir_ / base), "{first");
    EXPECT_EQ(readText(dir_ / (base + ".1")), "{second");
}

TEST_F(UserDefaultTest, EntriesOfOtherKindsAreKeptAcrossWrites) {
    std::ofstream(file())
        << R"({"list": [1, 2], "ratio": 0.5, "unlockedLevels": "7", "huge": 99999999999})";
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("list", -1), -1);
    EXPECT_EQ(ud->getIntegerForKey("ratio", -1), -1);
    EXPECT_EQ(ud->getIntegerForKey("huge", -1), -1) << "out of range for an int";
    EXPECT_EQ(ud->getIntegerForKey("unlockedLevels", -1), 7);
    ud->setIntegerForKey("unlockedLevels", 8);
    const nlohmann::json j = nlohmann::json::parse(readText(file()), nullptr, false);
    EXPECT_EQ(j["list"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(j["ratio"], 0.5);
    EXPECT_EQ(j["unlockedLevels"], 8);
}

TEST_F(UserDefaultTest, InvalidTextStillWritesAValidFile) {
    UserDefault::getInstance()->setStringForKey("name", std::string("caf\xe9", 4));
    UserDefault* ud = reopen();
    EXPECT_FALSE(ud->getStringForKey("name", "").empty());
    EXPECT_FALSE(fs::exists(dir_ / (std::string(UserDefault::kFileName) + ".damaged")));
}

TEST_F(UserDefaultTest, TemporaryFilesOfDeadWritersAreCleanedUp) {
    // A writer killed before its rename leaves its temporary behind; pid 1 lives, others not.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string prefix = std::string(UserDefault::kFileName) + ".tmp-";
    std::ofstream(dir_ / (prefix + std::to_string(dead))) << "{half";
    UserDefault::getInstance()->setIntegerForKey("k", 1);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{UserDefault::kFileName});
}

// A writer process killed at random moments never leaves a store that fails to load, or one
// that holds anything but the value before or the value being written.
TEST_F(UserDefaultTest, WriterKilledAtRandomMomentsLeavesOldOrNewValue) {
    constexpr int kTrials = 220;
    // Long values so that a write spans many system calls; each one checks itself.
    auto payload = [](int n) {
        return std::to_string(n) + ":" + std::string(30000 + n % 7, 'a' + n % 26);
    };
    auto numberOf = [&](const std::string& text) {
        const int n = std::atoi(text.c_str());
        return text == payload(n) ? n : -1;
    };
    UserDefault::getInstance()->setStringForKey("payload", payload(0));
    UserDefault::getInstance()->setStringForKey("keep", "untouched");

    // A writer in a child of its own: a fresh instance over the same file, one write.
    auto writer = [](const std::string& text) {
        return std::make_unique<StagedChild>([] { UserDefault::destroyInstance(); },
                                             [text] {
                                                 UserDefault::getInstance()->setStringForKey(
                                                     "payload", text);
                                                 return true;
                                             });
    };

    // How long a writer takes from fork to a finished write, so kills can land all over it.
    double longest = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto child = writer(payload(0));
        ASSERT_TRUE(child->running());
        while (child->next() == StagedChild::kStarted) {
        }
        longest = std::max(longest, std::chrono::duration<double, std::micro>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
    }

    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, static_cast<int>(longest * 1.5) + 1);
    int old = 0;
    int killedMidWrite = 0;
    for (int trial = 1; trial <= kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Re-assert the old value from this process so each trial starts from a known store.
        UserDefault* ud = reopen();
        ud->setStringForKey("payload", payload(old));

        const auto child = writer(payload(trial));
        ASSERT_TRUE(child->running());
        usleep(static_cast<useconds_t>(delayUs(rng)));
        const StagedChild::Stage stage = child->kill();

        ud = reopen();
        const int got = numberOf(ud->getStringForKey("payload", ""));
        ASSERT_TRUE(got == old || got == trial)
            << "got " << got << ", old " << old << ", new " << trial;
        if (stage == StagedChild::kDone) {
            ASSERT_EQ(got, trial) << "a write that returned must be on disk";
        }
        if (stage == StagedChild::kNone) {
            ASSERT_EQ(got, old) << "killed before it began";
        }
        ASSERT_EQ(ud->getStringForKey("keep", ""), "untouched");
        ASSERT_FALSE(fs::exists(dir_ / (std::string(UserDefault::kFileName) + ".damaged")));
        killedMidWrite += stage == StagedChild::kStarted;
        old = got;
    }
    RecordProperty("killed_mid_write", killedMidWrite);
    // The test shows something only if kills landed inside writes.
    EXPECT_GT(killedMidWrite, kTrials / 20) << "writes took up to " << longest << " us";
}

}  // namespace
