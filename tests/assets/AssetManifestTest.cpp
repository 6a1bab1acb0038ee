// The asset rule's declared outputs equal what assetgen writes, every declared file is in the
// build's asset folder, and a second run from scratch (single-threaded, into another folder)
// gives the same bytes for every file.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "AssetTestSupport.h"

#ifdef STARPOP_ASSETGEN_EXE

namespace {

using assettest::assetDir;

// The tool as a shell command; a cross build runs it through its emulator.
std::string assetgenCommand() {
    const std::string emulator = STARPOP_EMULATOR;
    return (emulator.empty() ? "" : emulator + " ") + "'" + STARPOP_ASSETGEN_EXE + "'";
}

std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return out;
    }
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    pclose(p);
    return out;
}

std::set<std::string> lines(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            out.insert(line);
        }
    }
    return out;
}

// The entries of the set(STARPOP_ASSETGEN_OUTPUTS ...) list in AssetOutputs.cmake.
std::set<std::string> declaredOutputs() {
    std::set<std::string> out;
    std::istringstream in(assettest::readText(STARPOP_ASSETGEN_OUTPUT_LIST));
    std::string line;
    bool inList = false;
    while (std::getline(in, line)) {
        if (line.rfind("set(STARPOP_ASSETGEN_OUTPUTS", 0) == 0) {
            inList = true;
            continue;
        }
        if (!inList || line.empty() || line[0] == '#') {
            continue;
        }
        if (line.find(')') != std::string::npos) {
            break;
        }
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            out.insert(w);
        }
    }
    return out;
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

TEST(AssetManifest, ToolListEqualsDeclaredOutputs) {
    const std::set<std::string> listed = lines(run(assetgenCommand() + " --list"));
    const std::set<std::string> declared = declaredOutputs();
    ASSERT_FALSE(listed.empty()) << "assetgen --list printed nothing";
    for (const std::string& f : listed) {
        EXPECT_TRUE(declared.count(f) == 1)
            << f << " is generated but not declared in AssetOutputs.cmake "
            << "(regenerate it with assetgen --list-cmake)";
    }
    for (const std::string& f : declared) {
        EXPECT_TRUE(listed.count(f) == 1) << f << " is declared but assetgen does not write it";
    }
}

TEST(AssetManifest, EveryDeclaredFileIsInTheAssetFolder) {
    for (const std::string& f : declaredOutputs()) {
        EXPECT_TRUE(assettest::exists(f)) << f << " missing from " << assetDir();
    }
}

TEST(AssetManifest, SecondRunFromScratchGivesTheSameBytes) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("starpop-assetgen-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::string cmd =
        assetgenCommand() + " --jobs 1 --out '" + dir.string() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<std::string> fresh = assettest::listFiles(dir.string());
    EXPECT_EQ(std::set<std::string>(fresh.begin(), fresh.end()), declaredOutputs());
    for (const std::string& f : fresh) {
        SCOPED_TRACE(f);
        const std::vector<std::uint8_t> a = assettest::readBytes((dir / f).string());
        const std::vector<std::uint8_t> b = assettest::readBytes(assettest::assetPath(f));
        EXPECT_EQ(fnv1a(a), fnv1a(b))
            << f << " differs between the build's run (" << b.size() << " bytes) and a fresh "
            << "single-threaded run (" << a.size() << " bytes)";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

#endif  // STARPOP_ASSETGEN_EXE
