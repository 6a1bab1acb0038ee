// Replay files: what is written reads back the same, and a damaged or hostile file is refused
// with a reason, whole, never half-read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/Replay.h"

namespace {

namespace fs = std::filesystem;

Replay sampleReplay() {
    Replay r;
    r.seed = std::numeric_limits<uint64_t>::max();
    r.level = 7;
    r.frameSize = {1080, 2400};
    r.frames = 900;
    using K = Replay::EventKind;
    r.events = {
        {3, K::TouchBegan, 0, {384.25f, 600.125f}},
        {4, K::TouchMoved, 0, {390.f / 3.f, 611.7f}},
        {4, K::TouchMoved, 0, {0.1f, -0.0f}},
        {9, K::TouchEnded, 0, {412.333f, 640.f}},
        {9, K::KeyPressed, 6, {}},
        {10, K::KeyReleased, 6, {}},
        {11, K::TouchBegan, 3, {-20.f, 1200.f}},
        {12, K::TouchCancelled, 3, {-20.f, 1200.f}},
    };
    r.result = Replay::Result{7, true, 4520, 2, 0x00c0ffee12345678ull};
    return r;
}

void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.frameSize.width, b.frameSize.width);
    EXPECT_EQ(a.frameSize.height, b.frameSize.height);
    EXPECT_EQ(a.frames, b.frames);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(a.events[i].frame, b.events[i].frame);
        EXPECT_EQ(a.events[i].kind, b.events[i].kind);
        EXPECT_EQ(a.events[i].id, b.events[i].id);
        // Bit for bit: a touch a hair off can aim a shot at another cell.
        EXPECT_EQ(a.events[i].point.x, b.events[i].point.x);
        EXPECT_EQ(a.events[i].point.y, b.events[i].point.y);
    }
    EXPECT_EQ(a.result.has_value(), b.result.has_value());
    if (a.result && b.result) {
        EXPECT_EQ(*a.result, *b.result);
    }
}

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "starpop-replay-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackBitForBit) {
    const Replay written = sampleReplay();
    Replay read;
    std::string error;
    ASSERT_TRUE(read.readFromText(written.toText(), error)) << error;
    expectSame(written, read);

    // No result and no events: a session that was started and closed at once.
    Replay bare;
    bare.seed = 0;
    bare.frames = 0;
    Replay bareRead;
    ASSERT_TRUE(bareRead.readFromText(bare.toText(), error)) << error;
    expectSame(bare, bareRead);
    EXPECT_FALSE(bareRead.result.has_value());
}

TEST(ReplayFileTest, WritingReplacesTheFileWhole) {
    TempFolder folder;
    const std::string path = folder.file("session.json");
    std::string error;
    writeText(path, "an older, longer file that must not survive in part ...............");
    ASSERT_TRUE(sampleReplay().writeToFile(path, error)) << error;
    Replay read;
    ASSERT_TRUE(read.readFromFile(path, error)) << error;
    expectSame(sampleReplay(), read);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    EXPECT_FALSE(sampleReplay().writeToFile(folder.file("no-such-folder/session.json"), error));
    EXPECT_FALSE(error.empty());
}

// Each damaged file is refused with a reason that names the fault, and the replay it was read
// into keeps what it had.
TEST(ReplayFileTest, DamagedFilesAreRefusedWithAReason) {
    const std::string good = sampleReplay().toText();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "JSON"},
        {"not JSON", "replay me", "JSON"},
        {"a list", "[1, 2, 3]", "JSON object"},
        {"cut in half", good.substr(0, good.size() / 2), "JSON"},
        {"another format", replaced("starpop-replay", "something-else"), "format"},
        {"a later version", replaced("\"version\": 1", "\"version\": 2"), "version 2"},
        {"seed as text", replaced("\"seed\": 18446744073709551615", "\"seed\": \"7\""), "seed"},
        {"negative seed", replaced("\"seed\": 18446744073709551615", "\"seed\": -1"), "seed"},
        {"level too high", replaced("\"level\": 7,", "\"level\": 361,"), "level"},
        {"frame size of one side",
         replaced("\"frameSize\": [\n  1080,\n  2400\n ]", "\"frameSize\": [1080]"), "frameSize"},
        {"frame size too small",
         replaced("\"frameSize\": [\n  1080,\n  2400\n ]", "\"frameSize\": [10, 2400]"),
         "frameSize"},
        {"frames missing", replaced("\"frames\": 900,", ""), "frames"},
        {"frames too many", replaced("\"frames\": 900,", "\"frames\": 100000001,"), "frames"},
        // More than an hour: a 127-byte file kept a headless run busy for hours.
        {"frames past an hour", replaced("\"frames\": 900,", "\"frames\": 216001,"), "frames"},
        {"events not a list", replaced("\"events\": [", "\"events\": {\"a\": [") + "}", "events"},
        {"event after the end", replaced("[12,\"cancelled\"", "[900,\"cancelled\""), "event 7"},
        {"frames go backwards", replaced("[10,\"keyReleased\"", "[2,\"keyReleased\""), "backwards"},
        {"unknown kind", replaced("\"moved\"", "\"dragged\""), "kind"},
        {"touch without y", replaced("[9,\"ended\",0,412.3330078125,640.0]", "[9,\"ended\",0,1]"),
         "event 3"},
        {"touch far away", replaced("412.3330078125", "1e9"), "finite"},
        {"negative touch id", replaced("[11,\"began\",3", "[11,\"began\",-3"), "id"},
        {"key with a place", replaced("[9,\"keyPressed\",6]", "[9,\"keyPressed\",6,1,2]"), "key"},
        {"key code too high", replaced("[9,\"keyPressed\",6]", "[9,\"keyPressed\",99999]"), "key"},
        {"result draw", replaced("\"won\"", "\"draw\""), "result"},
        {"result four stars", replaced("\"stars\": 2", "\"stars\": 4"), "result"},
        {"result negative score", replaced("\"score\": 4520", "\"score\": -5"), "result"},
        {"board hash too short", replaced("00c0ffee12345678", "c0ffee"), "boardHash"},
        {"board hash not hexadecimal", replaced("00c0ffee12345678", "00c0ffee1234567g"),
         "boardHash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r = sampleReplay();
        r.level = 3;
        std::string error;
        EXPECT_FALSE(r.readFromText(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << "reason: " << error;
        EXPECT_EQ(r.level, 3) << "a refused file changed the replay";
    }
}

TEST(ReplayFileTest, MissingAndOversizedFilesAreRefusedBeforeReading) {
    TempFolder folder;
    Replay r;
    std::string error;
    EXPECT_FALSE(r.readFromFile(folder.file("missing.json"), error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;

    // Sparse: no 64 MiB are written, but the size is there.
    const std::string huge = folder.file("huge.json");
    writeText(huge, "{");
    fs::resize_file(huge, Replay::kMaxFileBytes + 1);
    EXPECT_FALSE(r.readFromFile(huge, error));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;

    EXPECT_FALSE(r.readFromFile(folder.path(), error)) << "a folder is not a replay";
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

    // Opening a pipe for reading waits for a writer that never comes.
    const std::string pipe = folder.file("pipe.json");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(r.readFromFile(pipe, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// The command line: a good replay brings its seed, level and (headless) length and frame size;
// a damaged one ends a headless run with exit code 1 and lets a windowed game start normally.
TEST(ReplayOptionsTest, ReplayOptionsFollowTheFile) {
    TempFolder folder;
    const std::string good = folder.file("good.json");
    const std::string bad = folder.file("bad.json");
    std::string error;
    ASSERT_TRUE(sampleReplay().writeToFile(good, error)) << error;
    writeText(bad, "{\"format\": \"starpop-replay\"");

    {
        GameOptions options;
        const auto result = options.parseArguments({"--headless", "--replay", good});
        ASSERT_TRUE(result.run) << result.error;
        EXPECT_EQ(options.seed, std::numeric_limits<uint64_t>::max());
        EXPECT_EQ(options.level, 7);
        EXPECT_EQ(options.frames, 900);
        EXPECT_EQ(options.windowWidth, 1080);
        EXPECT_EQ(options.windowHeight, 2400);
        ASSERT_TRUE(options.replay.has_value());
        EXPECT_EQ(options.replay->events.size(), sampleReplay().events.size());
    }
    {
        // Given options win over the file's length and frame size.
        GameOptions options;
        const auto result = options.parseArguments(
            {"--headless", "--frames", "30", "--window", "540x960", "--replay=" + good});
        ASSERT_TRUE(result.run) << result.error;
        EXPECT_EQ(options.frames, 30);
        EXPECT_EQ(options.windowWidth, 540);
    }
    {
        GameOptions options;
        const auto result = options.parseArguments({"--headless", "--replay", bad});
        EXPECT_FALSE(result.run);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.showUsage);
        EXPECT_NE(result.error.find(bad), std::string::npos) << result.error;
    }
    {
        GameOptions options;
        const auto result = options.parseArguments({"--replay", folder.file("missing.json")});
        EXPECT_TRUE(result.run);
        EXPECT_FALSE(options.replay.has_value());
        EXPECT_NE(options.replayProblem.find("missing.json"), std::string::npos);
        EXPECT_EQ(options.level, 0);
    }
    {
        GameOptions options;
        const auto result = options.parseArguments({"--record", "a.json", "--replay", good});
        EXPECT_FALSE(result.run);
        EXPECT_EQ(result.exitCode, 2);
    }
    {
        GameOptions options;
        EXPECT_FALSE(options.parseArguments({"--record"}).run);
        EXPECT_TRUE(options.parseArguments({"--record", folder.file("out.json")}).run);
        EXPECT_EQ(options.recordPath, folder.file("out.json"));
    }
}

}  // namespace
