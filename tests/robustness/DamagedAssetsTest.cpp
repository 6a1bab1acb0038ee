// The real game, run headless on asset folders with one file damaged: removed, cut short,
// overwritten with noise, or well-formed but wrong. Whatever the file, the game must load, show
// the main page, open a level, take shots and show results without crashing or stalling, and
// say in the log which file it could not use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/ScreenFlow.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageDecoder.h"
#include "gameplay/HelloWorld.h"
#include "menus/GameOverPage.h"
#include "menus/MainPage.h"
#include "menus/WinLoose.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "support/MenuDriver.h"
#include "support/SoundsPlayed.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = STARPOP_TEST_ASSET_DIR;
// The test's second level: a board that holds every kind of bubble, kitty cages included.
constexpr int kEveryKindLevel = 13;
const fs::path kEveryKindFile = fs::path(STARPOP_TEST_FIXTURE_DIR) / "levels" / "every_kind.json";

bool haveAssets() {
    return fs::exists(kAssets / "animations" / "animations.plist");
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// ---- ways to damage a file -------------------------------------------------------------------

// The damaged file's new contents; nullopt removes it.
using Damage = std::function<std::optional<std::string>(const std::string& original)>;

Damage removed() {
    return [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
}
Damage emptied() {
    return [](const std::string&) -> std::optional<std::string> { return std::string(); };
}
Damage truncatedToHalf() {
    return [](const std::string& s) -> std::optional<std::string> {
        return s.substr(0, s.size() / 2);
    };
}
// Keeps the first bytes only: for a PNG, the signature and header chunk and a sliver of data.
Damage keptHead(size_t bytes) {
    return [bytes](const std::string& s) -> std::optional<std::string> {
        return s.substr(0, std::min(bytes, s.size()));
    };
}
// Noise of the original's length, the same on every run.
Damage garbage() {
    return [](const std::string& s) -> std::optional<std::string> {
        std::string noise(std::max<size_t>(s.size(), 64), '\0');
        uint32_t x = 2463534242u;
        for (char& c : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x & 0xff);
        }
        return noise;
    };
}
Damage replacedWith(std::string text) {
    return
        [text = std::move(text)](const std::string&) -> std::optional<std::string> { return text; };
}
// Every match of `pattern` becomes `with` (ECMAScript syntax, $1 for groups); the case fails
// when nothing matches, so an asset format change cannot quietly make a case toothless.
Damage edited(std::string pattern, std::string with) {
    return [pattern = std::move(pattern),
            with = std::move(with)](const std::string& s) -> std::optional<std::string> {
        const std::regex re(pattern);
        if (!std::regex_search(s, re)) {
            ADD_FAILURE() << "the edit's pattern " << pattern << " matches nothing";
            return s;
        }
        return std::regex_replace(s, re, with);
    };
}

// A level file whose board is `cells` cells of colour 5.
std::string levelWithCells(size_t cells,
                           const char* head = R"("leveltype": 1, "target": 8, "move": 20)") {
    std::string text = std::string("{") + head + ", \"a\": [";
    for (size_t i = 0; i < cells; ++i)
        text += i ? ",5" : "5";
    return text + "]}";
}

// ---- a temporary asset folder ----------------------------------------------------------------

// A copy of the generated assets made of links, with one file written for real (or left out),
// plus the every-kind fixture as level 13.
class DamagedRoot {
  public:
    DamagedRoot(const std::string& damagedFile, const Damage& damage) {
        std::string pattern = (fs::temp_directory_path() / "starpop-damaged-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot create a temporary asset folder";
            return;
        }
        root_ = pattern;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(kAssets)) {
            const fs::path rel = fs::relative(e.path(), kAssets);
            if (e.is_directory()) {
                fs::create_directories(root_ / rel);
            } else if (rel != fs::path(damagedFile)) {
                fs::create_symlink(e.path(), root_ / rel);
            }
        }
        const fs::path levelFile =
            root_ / "levelData" / ("levelData" + std::to_string(kEveryKindLevel) + ".json");
        if (!fs::exists(levelFile))
            fs::create_symlink(kEveryKindFile, levelFile);

        const fs::path target = root_ / damagedFile;
        const fs::path source =
            fs::exists(kAssets / damagedFile) ? kAssets / damagedFile : kEveryKindFile;
        fs::remove(target);
        if (std::optional<std::string> text = damage(readText(source)))
            writeText(target, *text);
    }
    ~DamagedRoot() {
        std::error_code ec;
        if (!root_.empty())
            fs::remove_all(root_, ec);
    }
    DamagedRoot(const DamagedRoot&) = delete;
    DamagedRoot& operator=(const DamagedRoot&) = delete;

    std::string path() const { return root_.string(); }

  private:
    fs::path root_;
};

// ---- playing the game ------------------------------------------------------------------------

bool onMainPage(GameHarness& h) {
    Scene* s = h.scene();
    return s && !s->isTransition() && s->getChildByName(MainPage::kLayerName);
}

HelloWorld* levelLayer(GameHarness& h) {
    Scene* s = h.scene();
    if (!s || s->isTransition())
        return nullptr;
    for (const RefPtr<Node>& child : s->getChildren())
        if (auto* layer = dynamic_cast<HelloWorld*>(child.get()))
            return layer;
    return nullptr;
}

template <typename Done>
bool stepUntil(GameHarness& h, int frameBudget, Done done) {
    for (int i = 0; i < frameBudget && !done(); ++i)
        h.step();
    return done();
}

// Aims and fires a few shots across the board with a real finger, letting each fly and land.
void fireShots(GameHarness& h) {
    const float xs[] = {384.f, 150.f, 620.f, 260.f, 500.f, 384.f};
    for (float x : xs) {
        if (!levelLayer(h))
            return;
        const Vec2 aim{x, 760.f};
        h.touchBegan({384.f, 500.f});
        h.step(2);
        h.touchMoved(aim);
        h.step(2);
        h.touchEnded(aim);
        h.step(90);
    }
}

struct Outcome {
    bool mainPage = false;
    bool firstLevel = false;
    bool everyKindLevel = false;
    int shotsFired = 0;  // the shot sound asked for, heard or not
};

int shotSoundsAsked() {
    const std::vector<std::string> files = SoundsPlayed::files();
    return static_cast<int>(std::count(files.begin(), files.end(), "GameSounds/shoot2.ogg"));
}

// Start-up, loading, the main page, Play, shots in level 1, the every-kind level, the results.
Outcome playThrough(GameHarness& h) {
    Outcome out;
    h.launchGame();
    out.mainPage = stepUntil(h, 240, [&] { return onMainPage(h); });
    if (!out.mainPage)
        return out;

    // Through the planet page, the level page and the intro panel, as a player goes.
    MenuDriver menus(h);
    if (menus.mainPageToIntro(1) && menus.tapNamed(GameOverPage::kPlayName))
        out.firstLevel = stepUntil(h, 120, [&] { return levelLayer(h) != nullptr; });
    fireShots(h);
    h.step(300);

    if (RefPtr<Scene> scene = ScreenFlow::createLevelScene(kEveryKindLevel)) {
        h.director()->replaceScene(scene);
        out.everyKindLevel = stepUntil(h, 30, [&] { return levelLayer(h) != nullptr; });
        fireShots(h);
        h.step(200);
    }

    h.director()->replaceScene(WinLoose::createScene(1, 1234, WinLoose::kWon, 2));
    h.step(120);
    MenuDriver(h).tapNamed(WinLoose::kNextName);
    h.step(120);
    out.shotsFired = shotSoundsAsked();
    return out;
}

// Frame sizes of real phones and a tablet, portrait.
const Size kScreens[] = {{1080, 1920}, {1080, 2400}, {720, 1600}, {1440, 3200}, {1536, 2048}};

// The audio engine keeps what it decoded (and what it failed to) for the whole process, and
// the sound setting is process-wide, as in the game: each run starts both afresh.
void freshAudio() {
    AudioEngine::destroyInstance();
    AudioEngine::getInstance()->setRecording(true);
    MainPage::soundManager = SoundManager{};
}

class DamagedAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveAssets())
            GTEST_SKIP() << "no generated assets in " << kAssets;
        // Every case starts the game over the same pictures but one: decode each once.
        ImageDecoder::keepDecoded(256u << 20);
    }
    void TearDown() override {
        ImageDecoder::keepDecoded(0);
        AudioEngine::destroyInstance();
        MainPage::soundManager = SoundManager{};
    }
};

struct Case {
    const char* name;
    const char* file;  // relative to the asset root
    Damage damage;
    // What the damage takes away from the player (everything else must still work).
    bool levelOneOpens = true;
    bool everyKindOpens = true;
    // Text the log must contain: the file's name when empty; nothing is asked for when null
    // (a file that is odd but usable).
    const char* logged = "";
};

std::vector<Case> cases() {
    const std::string bubblesFrame = R"(<string>\{\{\d+,\d+\},\{(\d+),(\d+)\}\}</string>)";
    return {
        // The bubbles sheet: every board picture.
        {"bubbles plist removed", "animations/Bubbles.plist", removed()},
        {"bubbles plist truncated", "animations/Bubbles.plist", truncatedToHalf()},
        {"bubbles plist garbage", "animations/Bubbles.plist", garbage()},
        {"bubbles frames outside the image", "animations/Bubbles.plist",
         edited(R"(<key>frame</key>\s*<string>\{\{\d+,\d+\},)",
                "<key>frame</key><string>{{9000,9000},")},
        {"bubbles frames of negative size", "animations/Bubbles.plist",
         edited(R"(<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{\d+,\d+\}\})",
                "<key>frame</key><string>{{$1,$2},{-114,-2000000000}}")},
        {"bubbles image removed", "animations/Bubbles.png", removed()},
        {"bubbles image zero bytes", "animations/Bubbles.png", emptied()},
        {"bubbles image truncated", "animations/Bubbles.png", truncatedToHalf()},
        {"bubbles image valid header, cut data", "animations/Bubbles.png", keptHead(120)},
        {"bubbles image garbage", "animations/Bubbles.png", garbage()},
        // Other sheets.
        {"panels plist garbage", "Panel/Panels.plist", garbage()},
        {"panels image removed", "Panel/Panels.png", removed()},
        {"burst sheet image truncated", "animations/bubblenewbirst.png", truncatedToHalf()},
        {"glare sheet frames outside the image", "animations/glare-reveal.plist",
         edited(R"(<key>frame</key>\s*<string>\{\{\d+,\d+\},)",
                "<key>frame</key><string>{{-500,70000},")},
        {"blast sheet plist not a plist", "animations/blastcircular.plist",
         replacedWith("<?xml version=\"1.0\"?><plist><array><string>x</string></array></plist>")},
        // The animations.
        {"animations removed", "animations/animations.plist", removed()},
        {"animations truncated", "animations/animations.plist", truncatedToHalf()},
        {"animations garbage", "animations/animations.plist", garbage()},
        {"animations name missing frames", "animations/animations.plist",
         edited(R"(<string>([A-Za-z_\-]+)(\d*)\.png</string>)", "<string>nosuch-$1$2.png</string>"),
         true, true, "nosuch-"},
        {"animations with zero and negative delays", "animations/animations.plist",
         edited(R"(<key>delayPerUnit</key>\s*<real>[^<]*</real>)",
                "<key>delayPerUnit</key><real>-1e30</real>"),
         true, true, "animations.plist"},
        {"animations with no frames", "animations/animations.plist",
         edited(R"(<key>frames</key>\s*<array>[\s\S]*?</array>)", "<key>frames</key><array/>"),
         true, true, "animations.plist"},
        // Plain images.
        {"planet image garbage", "res/planet_3.png", garbage()},
        // A JPEG cut short still decodes: the top of the picture, grey below.
        {"main background truncated", "mainbg.jpg", truncatedToHalf(), true, true, nullptr},
        {"main background garbage", "mainbg.jpg", garbage()},
        {"level background zero bytes", "bg1.jpg", emptied()},
        {"aim dot valid header, cut data", "particle.png", keptHead(100)},
        {"score panel removed", "newPanels/scorepanel.png", removed()},
        {"result panel garbage", "Panel/readybase.png", garbage()},
        {"play button image removed", "mainplay.png", removed()},
        // The way to a level: each screen's button stands in for its missing picture.
        {"first planet's image removed", "res/planet_0.png", removed()},
        {"level button image garbage", "unlocked.png", garbage()},
        {"intro play button removed", "Panel/button/play.png", removed()},
        // Fonts.
        {"score font removed", "Panel/newFont/score.fnt", removed()},
        {"score font truncated", "Panel/newFont/score.fnt", truncatedToHalf()},
        {"score font garbage", "Panel/newFont/score.fnt", garbage()},
        {"score font page that does not exist", "Panel/newFont/score.fnt",
         edited(R"(file="score\.png")", R"(file="nosuch.png")"), true, true, "nosuch.png"},
        {"score font glyphs on a page never declared", "Panel/newFont/score.fnt",
         edited(R"(page=0 chnl)", "page=7 chnl"), true, true, "score.fnt"},
        {"score font glyphs far outside the page", "Panel/newFont/score.fnt",
         edited(R"(char id=(\d+) x=\d+ y=\d+ width=\d+)",
                "char id=$1 x=2000000000 y=-2000000000 width=2000000000"),
         true, true, "score.fnt"},
        {"score font page image removed", "Panel/newFont/score.png", removed()},
        {"panel score font zero bytes", "Panel/newFont/panelscore.fnt", emptied()},
        {"target font garbage", "Panel/newFont/targetpanel.fnt", garbage()},
        {"level number font huge line height", "Panel/newFont/levelNo.fnt",
         edited(R"(lineHeight=\d+)", "lineHeight=2147483647"), true, true, nullptr},
        // Particles.
        {"portal particles garbage", "animations/portalparticle.plist", garbage()},
        {"portal particles truncated", "animations/portalparticle.plist", truncatedToHalf()},
        {"portal particles asking for a billion", "animations/portalparticle.plist",
         edited(R"(<key>maxParticles</key>\s*<integer>[^<]*</integer>)",
                "<key>maxParticles</key><integer>1000000000</integer>"),
         true, true, "portalparticle.plist"},
        {"portal particle image removed", "animations/portalparticle.png", removed()},
        {"portal particle image garbage", "animations/portalparticle.png", garbage()},
        // The cat rig and the kitty.
        {"cat skeleton removed", "Cat/cat.json", removed()},
        {"cat skeleton truncated", "Cat/cat.json", truncatedToHalf()},
        {"cat skeleton garbage", "Cat/cat.json", garbage()},
        {"cat skeleton bone cycle", "Cat/cat.json",
         edited(R"("name": "root",)", R"("name": "root", "parent": "head",)")},
        {"cat skeleton unknown parent", "Cat/cat.json",
         edited(R"("parent": "body")", R"("parent": "nobody")")},
        {"cat skeleton wrong types", "Cat/cat.json",
         edited(R"("bones": \[)", R"("bones": "none", "was": [)")},
        {"cat atlas garbage", "Cat/cat.atlas", garbage()},
        {"cat atlas page removed", "Cat/cat.png", removed()},
        {"cat atlas regions outside the page", "Cat/cat.atlas",
         edited(R"(region (\w+) \d+ \d+)", "region $1 90000 -90000"), true, true, "cat.atlas"},
        {"kitty skeleton garbage", "Chotacat/cat-chota.json", garbage()},
        {"kitty atlas truncated", "Chotacat/cat-chota.atlas", truncatedToHalf()},
        // The portal's body.
        {"portal body removed", "portal.json", removed()},
        {"portal body garbage", "portal.json", garbage()},
        {"portal body truncated", "portal.json", truncatedToHalf()},
        {"portal body degenerate polygon", "portal.json",
         edited(R"("x": -?[\d.]+,\s*"y": -?[\d.]+)", R"("x": 0.5, "y": 0.5)"), true, true,
         "portal.json"},
        // A finite vertex whose area no float holds: the physics library aborted every start.
        {"portal body vertex at 1e35", "portal.json", edited(R"("x": 0.027071,)", R"("x": 1e35,)"),
         true, true, "portal.json"},
        {"portal body wrong types", "portal.json",
         edited(R"("polygons": \[)", R"("polygons": 7, "was": [)")},
        // Sounds.
        {"music removed", "GameSounds/bgmusic.ogg", removed()},
        // Music streams and a WAV's samples are read as far as they go: half a sound is heard.
        {"music truncated", "GameSounds/bgmusic.ogg", truncatedToHalf(), true, true, nullptr},
        {"music garbage", "GameSounds/bgmusic.ogg", garbage()},
        {"music zero bytes", "GameSounds/bgmusic.ogg", emptied()},
        {"pop sound garbage", "GameSounds/bubblepop2.ogg", garbage()},
        {"shot sound removed", "GameSounds/shoot2.ogg", removed()},
        {"cage sound truncated", "GameSounds/cageblast.wav", truncatedToHalf(), true, true,
         nullptr},
        {"cage sound garbage", "GameSounds/cageblast.wav", garbage()},
        // Levels.
        {"level 1 removed", "levelData/levelData1.json", removed(), false},
        {"level 1 truncated", "levelData/levelData1.json", truncatedToHalf(), false},
        {"level 1 garbage", "levelData/levelData1.json", garbage(), false},
        {"level 1 with a huge row count", "levelData/levelData1.json",
         replacedWith(levelWithCells(11 * 20000)), false, true, "levelData1.json"},
        {"level 1 with a short \"a\"", "levelData/levelData1.json", replacedWith(levelWithCells(7)),
         true, true, "levelData1.json"},
        {"level 1 with wrong types", "levelData/levelData1.json",
         replacedWith(R"({"leveltype": "one", "target": [8], "move": {}, "a": "5,5,5"})"), false},
        {"level 1 with unknown cells", "levelData/levelData1.json",
         replacedWith(
             R"({"leveltype": 1, "target": 8, "move": 9, "a": [999, 5, 5, 77, 5, 5, 5, 5, 5, 5, 5]})"),
         false, true, "levelData1.json"},
        {"level 1 with no moves", "levelData/levelData1.json",
         edited(R"("move": \d+)", R"("move": 0)"), false, true, "levelData1.json"},
        {"level 1 with the smallest int as moves", "levelData/levelData1.json",
         edited(R"("move": \d+)", R"("move": -2147483648)"), false, true, "levelData1.json"},
        {"level 1 with a million moves", "levelData/levelData1.json",
         edited(R"("move": \d+)", R"("move": 1000000)"), false, true, "levelData1.json"},
        {"level 1 of an unknown type", "levelData/levelData1.json",
         edited(R"("leveltype": \d+)", R"("leveltype": 3)"), false, true, "level 1"},
        {"every-kind level truncated", "levelData/levelData13.json", truncatedToHalf(), true,
         false},
    };
}

// The kind of file a case damages; each kind is a test of its own, so CI runs them side by side.
std::string kindOf(const std::string& file) {
    const fs::path p(file);
    const std::string ext = p.extension().string();
    const std::string folder = p.parent_path().string();
    if (folder == "levelData")
        return "Levels";
    if (folder == "GameSounds")
        return "Sounds";
    if (ext == ".fnt" || folder == "Panel/newFont")
        return "Fonts";
    if (folder == "Cat" || folder == "Chotacat")
        return "Skeletons";
    if (file == "portal.json")
        return "Bodies";
    if (p.stem() == "portalparticle" || p.stem() == "particle_texture")
        return "Particles";
    if (file == "animations/animations.plist")
        return "Animations";
    if (ext == ".plist" || folder == "animations" || file == "Panel/Panels.png")
        return "SpriteSheets";
    return "Images";
}

const char* const kKinds[] = {"SpriteSheets", "Animations", "Images", "Fonts", "Particles",
                              "Skeletons",    "Bodies",     "Sounds", "Levels"};

class DamagedFileKindTest : public DamagedAssetsTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedFileKindTest, EveryDamagedFileIsReportedAndTheGamePlaysOn) {
    // STARPOP_DAMAGE_CASE=<part of a name> runs only the matching cases, to chase one fault.
    const char* only = std::getenv("STARPOP_DAMAGE_CASE");
    int index = 0;
    int run = 0;
    for (const Case& c : cases()) {
        if (kindOf(c.file) != GetParam())
            continue;
        if (only && std::string_view(c.name).find(only) == std::string_view::npos)
            continue;
        ++run;
        SCOPED_TRACE(c.name);
        const DamagedRoot root(c.file, c.damage);
        freshAudio();
        LogCapture log;
        GameHarness::Options options;
        options.assetRoot = root.path();
        options.frameSize = kScreens[index++ % std::size(kScreens)];
        GameHarness h(options);
        const Outcome out = playThrough(h);

        EXPECT_TRUE(out.mainPage) << "the main page never came";
        EXPECT_EQ(out.firstLevel, c.levelOneOpens);
        EXPECT_EQ(out.everyKindLevel, c.everyKindOpens);
        if (out.firstLevel || out.everyKindLevel) {
            EXPECT_GE(out.shotsFired, 3) << "the finger's shots were not fired";
        }
        if (c.logged) {
            const std::string name = *c.logged ? c.logged : fs::path(c.file).filename().string();
            EXPECT_TRUE(log.contains(name)) << "no log line names " << name << "; the log was:\n"
                                            << log.text();
        }
    }
    if (!only) {
        EXPECT_GE(run, 3) << "each kind of file is damaged in several ways";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<const char*>& kind) {
                             return std::string(kind.param);
                         });

// The same walk through the game with nothing damaged: the table's expectations are about the
// damage, not about a game that cannot be played at all.
TEST_F(DamagedAssetsTest, TheUndamagedGamePlaysThroughWithoutComplaint) {
    const DamagedRoot root("levelData/levelData13.json",
                           [](const std::string& s) { return std::optional<std::string>(s); });
    freshAudio();
    LogCapture log;
    GameHarness::Options options;
    options.assetRoot = root.path();
    GameHarness h(options);
    const Outcome out = playThrough(h);
    EXPECT_TRUE(out.mainPage);
    EXPECT_TRUE(out.firstLevel);
    EXPECT_TRUE(out.everyKindLevel);
    EXPECT_GE(out.shotsFired, 8) << "six shots a level were aimed";
    EXPECT_EQ(log.lines(), std::vector<std::string>{}) << log.text();
}

}  // namespace
