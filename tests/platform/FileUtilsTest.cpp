#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/LogCapture.h"

using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

// An asset root with the same name in several folders, to show which one wins.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starpop-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        root_ = base_ / "assets";
        write(root_ / "both.txt", "root");
        write(root_ / "spine" / "both.txt", "spine");
        write(root_ / "spine" / "cat.json", "spine cat");
        write(root_ / "Locked" / "cat.json", "locked cat");
        write(root_ / "Locked" / "lock.png", "locked only");
        write(root_ / "levelData" / "levelData1.json", "{}");
        write(root_ / "a..b.txt", "dots inside a name");
        write(base_ / "outside.txt", "secret");
        std::string bytes("\x00\x01\xff\x00z", 5);
        write(root_ / "bytes.bin", bytes);

        FileUtils::destroyInstance();
        files_ = FileUtils::getInstance();
        files_->setAssetRoot(root_.string());
        files_->addSearchPath("spine");
        files_->addSearchPath("Locked");
        log_.emplace(engine::LogLevel::Debug);
    }
    void TearDown() override {
        log_.reset();
        FileUtils::destroyInstance();
        fs::remove_all(base_);
    }
    static void write(const fs::path& path, const std::string& content) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    fs::path base_;
    fs::path root_;
    FileUtils* files_ = nullptr;
    std::optional<LogCapture> log_;
};

TEST_F(FileUtilsTest, LooksInTheRootThenEachSearchPathInOrder) {
    struct Case {
        const char* name;
        std::string file;
        std::string content;  // empty: not found
    };
    const Case cases[] = {
        {"root before search paths", "both.txt", "root"},
        {"first search path before the second", "cat.json", "spine cat"},
        {"only in the second search path", "lock.png", "locked only"},
        {"sub-folder of the root", "levelData/levelData1.json", "{}"},
        {"explicit folder", "Locked/cat.json", "locked cat"},
        {"two dots inside a name are fine", "a..b.txt", "dots inside a name"},
        {"absolute path used as it is", (base_ / "outside.txt").string(), "secret"},
        {"missing", "nothing.png", ""},
        {"parent folder refused", "../outside.txt", ""},
        {"parent folder further down refused", "spine/../../outside.txt", ""},
        {"backslash parent refused", "..\\outside.txt", ""},
        {"empty name", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_->clear();
        EXPECT_EQ(files_->getStringFromFile(c.file), c.content);
        EXPECT_EQ(files_->isFileExist(c.file), !c.content.empty());
        EXPECT_EQ(files_->fullPathForFilename(c.file).empty(), c.content.empty());
        // Two failing reads above (getStringFromFile and fullPathForFilename): one line each.
        EXPECT_EQ(log_->size(), c.content.empty() ? 2u : 0u);
    }
}

TEST_F(FileUtilsTest, MissingFileGivesEmptyResultsAndOneLogLineEach) {
    EXPECT_TRUE(files_->getDataFromFile("gone.bin").empty());
    ASSERT_EQ(log_->size(), 1u);
    EXPECT_NE(log_->lines()[0].find("gone.bin"), std::string::npos) << log_->lines()[0];
    EXPECT_FALSE(files_->isFileExist("gone.bin"));
    EXPECT_EQ(log_->size(), 1u) << "isFileExist is a quiet check";
}

TEST_F(FileUtilsTest, BytesComeBackExactly) {
    const std::vector<uint8_t> data = files_->getDataFromFile("bytes.bin");
    EXPECT_EQ(data, (std::vector<uint8_t>{0x00, 0x01, 0xff, 0x00, 'z'}));
}

TEST_F(FileUtilsTest, SearchPathsAreAppendedAndMayNotLeaveTheRoot) {
    files_->addSearchPath("../");
    files_->addSearchPath("x/../..");
    EXPECT_EQ(files_->getSearchPaths(), (std::vector<std::string>{"spine", "Locked"}));
    EXPECT_EQ(log_->size(), 2u);
    EXPECT_FALSE(files_->isFileExist("outside.txt"));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithASlash) {
    const fs::path data = base_ / "data" / "deeper";
    files_->setWritablePath(data.string());
    EXPECT_EQ(files_->getWritablePath(), data.string() + "/");
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(FileUtilsTest, WritablePathFollowsTheGamesVariableWhenNotSet) {
    const fs::path data = base_ / "from-env";
    setenv("FILEUTILS_TEST_DATA", data.c_str(), 1);
    // The engine reads no variable of its own: without a name it goes to the platform folder
    // (kept inside the test's folder here).
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", (base_ / "xdg").c_str(), 1);
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setApplicationName("StarpopTest", "FileUtilsTest");
    const std::string unnamed = FileUtils::getInstance()->getWritablePath();
    if (xdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setWritablePathVariable("FILEUTILS_TEST_DATA");
    const std::string named = FileUtils::getInstance()->getWritablePath();
    unsetenv("FILEUTILS_TEST_DATA");
    EXPECT_EQ(unnamed, (base_ / "xdg" / "StarpopTest" / "FileUtilsTest").string() + "/");
    EXPECT_EQ(named, data.string() + "/");
    EXPECT_TRUE(fs::is_directory(data));
}

}  // namespace

TEST(FileUtilsProgramFolder, IsTheFolderOfTheRunningExecutable) {
    // What an installed game finds its assets from.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string folder = engine::FileUtils::getProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(fs::canonical(folder), fs::canonical(exe.parent_path()));
}
