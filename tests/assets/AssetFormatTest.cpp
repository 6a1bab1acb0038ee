// Every generated sheet, animation file, font, particle file, skeleton and body file parses in
// the format the engine reads, and every name the game asks for is there.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetTestSupport.h"

namespace {

using namespace assettest;

std::vector<std::string> seq(const std::string& prefix, int a, int b) {
    std::vector<std::string> out;
    for (int i = a; i <= b; ++i) {
        out.push_back(prefix + std::to_string(i) + ".png");
    }
    return out;
}

TEST(AssetSheets, EverySheetIsAFormat2PlistWithFramesInsideItsImage) {
    for (const std::string& sheet : preloadedSheets()) {
        SCOPED_TRACE(sheet);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(assetPath(sheet + ".plist").c_str()))
            << sheet << ".plist does not parse";
        pugi::xml_node root = doc.child("plist").child("dict");
        pugi::xml_node meta = dictValue(root, "metadata");
        EXPECT_EQ(dictValue(meta, "format").text().as_int(), 2);
        const std::string image = sheet.substr(sheet.find_last_of('/') + 1) + ".png";
        EXPECT_EQ(std::string(dictValue(meta, "textureFileName").text().get()), image);
        EXPECT_EQ(std::string(dictValue(meta, "realTextureFileName").text().get()), image);
        const std::vector<int> size = plistNumbers(dictValue(meta, "size").text().get());
        ASSERT_EQ(size.size(), 2u);
        const auto png = pngSize(assetPath(sheet + ".png"));
        EXPECT_EQ(png.first, size[0]);
        EXPECT_EQ(png.second, size[1]);
        pugi::xml_node frames = dictValue(root, "frames");
        int count = 0;
        for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
            ++count;
            pugi::xml_node f = k.next_sibling();
            SCOPED_TRACE(k.text().get());
            for (const char* key :
                 {"frame", "offset", "rotated", "sourceColorRect", "sourceSize"}) {
                EXPECT_TRUE(dictValue(f, key)) << "frame lacks " << key;
            }
            const std::vector<int> r = plistNumbers(dictValue(f, "frame").text().get());
            ASSERT_EQ(r.size(), 4u);
            EXPECT_GE(r[0], 0);
            EXPECT_GE(r[1], 0);
            EXPECT_LE(r[0] + r[2], size[0]);
            EXPECT_LE(r[1] + r[3], size[1]);
        }
        EXPECT_GT(count, 0);
    }
}

TEST(AssetSheets, EveryFrameTheGameNamesIsInAPreloadedSheet) {
    std::vector<std::string> names = {"hurdlebubble.png",
                                      "emptybubble.png",
                                      "bomb1.png",
                                      "zombie1.png",
                                      "zombie2.png",
                                      "wheel1.png",
                                      "wood.png",
                                      "wood_crack.png",
                                      "r1.png",
                                      "cannonbomb.png",
                                      "rainbow.png",
                                      "question.png",
                                      "gabriz.png",
                                      "blur.png",
                                      "bottomforhexagon.png",
                                      "reapercell.png",
                                      "base.png",
                                      "spelled.png",
                                      "freezed.png",
                                      "atomic0.png",
                                      "elec0.png",
                                      "back.png",
                                      "cannon-new.png",
                                      "leg-new.png",
                                      "glass-trim.png",
                                      "baseportaltop.png",
                                      "baseportal.png",
                                      "symbol.png",
                                      "bubblenewbirst0.png",
                                      "blastcircular0.png",
                                      "boom1.png",
                                      "black.png",
                                      "glare0.png",
                                      "newlightining0.png"};
    for (const auto& group : {seq("", 0, 8), seq("gabrizchild", 1, 3), seq("piece", 1, 6),
                              seq("hurdlepiece", 1, 6), seq("icepiece", 1, 6)}) {
        names.insert(names.end(), group.begin(), group.end());
    }
    const auto frames = loadSheetFrames();
    for (const std::string& n : names) {
        EXPECT_TRUE(frames.count(n) == 1) << n << " is not a frame of any preloaded sheet";
    }
    // The simple bubbles are 57 x 57 design units, drawn at 2x.
    for (const std::string& n : seq("", 0, 8)) {
        ASSERT_TRUE(frames.count(n) == 1);
        EXPECT_EQ(frames.at(n).w, 114) << n;
        EXPECT_EQ(frames.at(n).h, 114) << n;
    }
}

TEST(AssetAnimations, NamedAnimationsUseExistingFramesWithFittingTiming) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"zombie", 0.2, 2.0},
        {"bomb", 0.2, 2.0},
        {"atomic", 0.2, 2.0},
        {"electriccloth", 0.1, 2.0},
        {"bubbleburst", 0.15, 0.3},
        {"blastcircular", 0.2, 0.8},
        {"BombExplosionAnimation", 0.1, 0.6},
        {"ww", 0.1, 0.5},
        {"BombExplosionAnimation1", 0.1, 0.6},
        {"newLightining", 0.8, 1.2},
        {"hiddenExplode", 0.15, 0.6},
    };
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(assetPath("animations/animations.plist").c_str()));
    pugi::xml_node root = doc.child("plist").child("dict");
    EXPECT_EQ(dictValue(dictValue(root, "properties"), "format").text().as_int(), 2);
    pugi::xml_node anims = dictValue(root, "animations");
    const auto frames = loadSheetFrames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_node a = dictValue(anims, c.name);
        ASSERT_TRUE(a) << "animation " << c.name << " missing";
        const double delay = dictValue(a, "delayPerUnit").text().as_double();
        EXPECT_GE(dictValue(a, "loops").text().as_int(), 1);
        EXPECT_TRUE(dictValue(a, "restoreOriginalFrame"));
        double units = 0;
        int n = 0;
        for (pugi::xml_node f = dictValue(a, "frames").child("dict"); f;
             f = f.next_sibling("dict")) {
            const std::string frame = dictValue(f, "spriteframe").text().get();
            EXPECT_TRUE(frames.count(frame) == 1) << frame << " is not a sheet frame";
            units += dictValue(f, "delayUnits").text().as_double();
            ++n;
        }
        EXPECT_GE(n, 3) << "an animation needs several frames";
        EXPECT_GE(delay * units, c.minSeconds);
        EXPECT_LE(delay * units, c.maxSeconds);
    }
}

TEST(AssetImages, EveryImageTheGameLoadsExists) {
    std::vector<std::string> files = {"res/planetpagebg.jpg",
                                      "res/icon.png",
                                      "res/lockedPlanet.png",
                                      "bg1.jpg",
                                      "bg2.jpg",
                                      "mainbg.jpg",
                                      "titlename.png",
                                      "mainplay.png",
                                      "like.png",
                                      "moregames.png",
                                      "policy_btn.png",
                                      "musicon.png",
                                      "musicoff.png",
                                      "Locked/LevelPage.jpg",
                                      "unlocked.png",
                                      "locked.png",
                                      "rect.png",
                                      "particle.png",
                                      "light.png",
                                      "vine.png",
                                      "newPanels/bar_base.png",
                                      "newPanels/bar_top.png",
                                      "newPanels/star1.png",
                                      "newPanels/star.png",
                                      "newPanels/scorepanel.png",
                                      "Panel/readybase.png",
                                      "Panel/button/play.png",
                                      "Panel/button/home.png",
                                      "Panel/button/next.png",
                                      "Panel/button/reload.png",
                                      "Panel/target.png",
                                      "Panel/completed.png",
                                      "Panel/failed.png",
                                      "Panel/score_rect.png",
                                      "Panel/out_of_bubbles.png"};
    for (const auto& group : {seq("res/planet_", 0, 6), seq("res/planet", 1, 5), seq("star", 1, 3),
                              seq("Panel/star", 0, 2), seq("Panel/starblank", 0, 2)}) {
        files.insert(files.end(), group.begin(), group.end());
    }
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(exists(f)) << f << " missing";
        const std::vector<std::uint8_t> b = readBytes(assetPath(f));
        if (f.substr(f.size() - 4) == ".jpg") {
            ASSERT_GE(b.size(), 4u);
            EXPECT_TRUE(b[0] == 0xff && b[1] == 0xd8) << "not a JPEG";
        } else {
            const auto size = pngSize(assetPath(f));
            EXPECT_GT(size.first, 0) << "not a PNG";
            EXPECT_GT(size.second, 0);
        }
    }
}

TEST(AssetFonts, EveryFontIsAngelCodeTextWithItsPageAndTheGlyphsTheGameShows) {
    const char* fonts[] = {"Panel/newFont/panelscore.fnt", "Panel/newFont/score.fnt",
                           "Panel/newFont/levelNo.fnt", "Panel/newFont/targetpanel.fnt",
                           "levelbuttonfont.fnt"};
    for (const char* path : fonts) {
        SCOPED_TRACE(path);
        const std::string text = readText(assetPath(path));
        ASSERT_FALSE(text.empty()) << path << " missing";
        EXPECT_EQ(text.rfind("info face=", 0), 0u);
        const FntFile f = parseFnt(text);
        EXPECT_GT(f.lineHeight, 0);
        EXPECT_GT(f.base, 0);
        EXPECT_LE(f.base, f.lineHeight);
        EXPECT_EQ(f.pages, 1);
        EXPECT_EQ(f.charsCount, static_cast<int>(f.chars.size()));
        EXPECT_EQ(f.kerningsCount, static_cast<int>(f.kernings.size()));
        EXPECT_GT(f.kernings.size(), 0u) << "the face has kerning pairs";
        const std::string folder =
            std::string(path).find('/') == std::string::npos
                ? ""
                : std::string(path).substr(0, std::string(path).find_last_of('/') + 1);
        const auto page = pngSize(assetPath(folder + f.pageFile));
        EXPECT_EQ(page.first, f.scaleW);
        EXPECT_EQ(page.second, f.scaleH);
        for (int id = 32; id <= 126; ++id) {
            ASSERT_TRUE(f.chars.count(id) == 1) << "glyph " << id << " missing";
            const FntFile::Char& c = f.chars.at(id);
            EXPECT_GT(c.xadvance, 0) << "glyph " << id;
            EXPECT_LE(c.x + c.width, f.scaleW) << "glyph " << id;
            EXPECT_LE(c.y + c.height, f.scaleH) << "glyph " << id;
        }
    }
}

TEST(AssetParticles, ParticleFilesHaveTheGravityModeKeysAndTheirTexture) {
    const char* keys[] = {"maxParticles",
                          "duration",
                          "emitterType",
                          "particleLifespan",
                          "particleLifespanVariance",
                          "angle",
                          "angleVariance",
                          "speed",
                          "speedVariance",
                          "gravityx",
                          "gravityy",
                          "radialAcceleration",
                          "radialAccelVariance",
                          "tangentialAcceleration",
                          "tangentialAccelVariance",
                          "sourcePositionx",
                          "sourcePositiony",
                          "sourcePositionVariancex",
                          "sourcePositionVariancey",
                          "startParticleSize",
                          "startParticleSizeVariance",
                          "finishParticleSize",
                          "finishParticleSizeVariance",
                          "rotationStart",
                          "rotationStartVariance",
                          "rotationEnd",
                          "rotationEndVariance",
                          "startColorRed",
                          "startColorGreen",
                          "startColorBlue",
                          "startColorAlpha",
                          "startColorVarianceRed",
                          "startColorVarianceGreen",
                          "startColorVarianceBlue",
                          "startColorVarianceAlpha",
                          "finishColorRed",
                          "finishColorGreen",
                          "finishColorBlue",
                          "finishColorAlpha",
                          "finishColorVarianceRed",
                          "finishColorVarianceGreen",
                          "finishColorVarianceBlue",
                          "finishColorVarianceAlpha",
                          "blendFuncSource",
                          "blendFuncDestination",
                          "textureFileName"};
    struct Case {
        const char* path;
        bool forever;
    };
    for (const Case c :
         {Case{"animations/portalparticle.plist", true}, Case{"particle_texture.plist", false}}) {
        SCOPED_TRACE(c.path);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(assetPath(c.path).c_str()));
        pugi::xml_node d = doc.child("plist").child("dict");
        for (const char* k : keys) {
            EXPECT_TRUE(dictValue(d, k)) << "missing key " << k;
        }
        EXPECT_EQ(dictValue(d, "emitterType").text().as_int(), 0);
        EXPECT_EQ(dictValue(d, "duration").text().as_double() < 0, c.forever);
        EXPECT_GT(dictValue(d, "maxParticles").text().as_int(), 0);
        const std::string folder =
            std::string(c.path).find('/') == std::string::npos
                ? ""
                : std::string(c.path).substr(0, std::string(c.path).find_last_of('/') + 1);
        EXPECT_TRUE(exists(folder + dictValue(d, "textureFileName").text().get()));
    }
}

TEST(AssetSkeletons, RigsParseAndHaveTheirAnimationsWithRealMotion) {
    struct Case {
        const char* json;
        const char* atlas;
        std::vector<std::string> animations;
    };
    const Case cases[] = {
        {"Cat/cat.json", "Cat/cat.atlas", {"idle", "hit", "idle-2"}},
        {"Chotacat/cat-chota.json", "Chotacat/cat-chota.atlas", {"animation", "trapped"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const nlohmann::json sk =
            nlohmann::json::parse(readText(assetPath(c.json)), nullptr, false);
        ASSERT_FALSE(sk.is_discarded()) << c.json << " is not JSON";
        EXPECT_EQ(sk.value("format", ""), "starpop-skeleton-1");
        // Atlas: pages and regions.
        std::set<std::string> regions;
        const std::string atlasPath = c.atlas;
        const std::string folder = atlasPath.substr(0, atlasPath.find_last_of('/') + 1);
        std::istringstream in(readText(assetPath(c.atlas)));
        std::string line;
        int pages = 0;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string kind;
            ls >> kind;
            if (kind == "page") {
                std::string file;
                int w = 0;
                int h = 0;
                ls >> file >> w >> h;
                const auto size = pngSize(assetPath(folder + file));
                EXPECT_EQ(size.first, w);
                EXPECT_EQ(size.second, h);
                ++pages;
            } else if (kind == "region") {
                std::string name;
                ls >> name;
                EXPECT_TRUE(regions.insert(name).second) << "region " << name << " twice";
            }
        }
        EXPECT_EQ(pages, 1);
        std::set<std::string> bones;
        for (const auto& b : sk["bones"]) {
            if (b.contains("parent")) {
                EXPECT_TRUE(bones.count(b["parent"].get<std::string>()) == 1)
                    << "parent listed after child";
            }
            bones.insert(b["name"].get<std::string>());
        }
        for (const auto& s : sk["slots"]) {
            EXPECT_TRUE(bones.count(s["bone"].get<std::string>()) == 1);
        }
        for (const auto& [slot, atts] : sk["attachments"].items()) {
            for (const auto& [name, a] : atts.items()) {
                EXPECT_TRUE(regions.count(a.value("region", name)) == 1) << slot << "/" << name;
            }
        }
        for (const std::string& anim : c.animations) {
            SCOPED_TRACE(anim);
            ASSERT_TRUE(sk["animations"].contains(anim));
            const auto& a = sk["animations"][anim];
            int moving = 0;
            for (const auto& [bone, tl] : a["bones"].items()) {
                EXPECT_TRUE(bones.count(bone) == 1) << "timeline for unknown bone " << bone;
                for (const auto& [kind, keys] : tl.items()) {
                    double last = -1;
                    for (const auto& k : keys) {
                        EXPECT_GE(k["time"].get<double>(), last) << "keys out of order";
                        last = k["time"].get<double>();
                    }
                    moving += keys.size() > 1 ? 1 : 0;
                }
            }
            EXPECT_GE(moving, 3) << "too little motion";
        }
    }
    // The mother cat's "hit" is a jump; the idle blinks.
    const nlohmann::json cat =
        nlohmann::json::parse(readText(assetPath("Cat/cat.json")), nullptr, false);
    double top = 0;
    for (const auto& k : cat["animations"]["hit"]["bones"]["root"]["translate"]) {
        top = std::max(top, k["y"].get<double>());
    }
    EXPECT_GT(top, 50);
    EXPECT_TRUE(cat["animations"]["idle"]["slots"]["eyes"].contains("attachment"));
}

TEST(AssetBodies, PortalBodyOutlinesTheBasePortal) {
    const nlohmann::json doc =
        nlohmann::json::parse(readText(assetPath("portal.json")), nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_TRUE(doc["rigidBodies"].is_array());
    const nlohmann::json* body = nullptr;
    for (const auto& b : doc["rigidBodies"]) {
        if (b["name"] == "portalbody") {
            body = &b;
            break;
        }
    }
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE((*body)["origin"].contains("x"));
    ASSERT_TRUE((*body)["polygons"].is_array());
    EXPECT_GE((*body)["polygons"].size(), 1u);
    const auto frames = loadSheetFrames();
    ASSERT_TRUE(frames.count("baseportal.png") == 1);
    const double aspect =
        static_cast<double>(frames.at("baseportal.png").h) / frames.at("baseportal.png").w;
    for (const auto& poly : (*body)["polygons"]) {
        ASSERT_GE(poly.size(), 3u);
        double area = 0;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto& p = poly[i];
            const auto& q = poly[(i + 1) % poly.size()];
            EXPECT_GE(p["x"].get<double>(), 0.0);
            EXPECT_LE(p["x"].get<double>(), 1.0);
            EXPECT_GE(p["y"].get<double>(), 0.0);
            EXPECT_LE(p["y"].get<double>(), aspect + 1e-6) << "y is a fraction of the width";
            area += p["x"].get<double>() * q["y"].get<double>() -
                    q["x"].get<double>() * p["y"].get<double>();
        }
        EXPECT_GT(std::fabs(area), 1e-5);
    }
}

}  // namespace
