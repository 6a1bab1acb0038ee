#pragma once

// Every asset name the game's code asks for, in one place. Code uses the constants
// (frame::EmptyBubble, image::Rect, ...); the asset test walks the lists, so a name used here
// and missing from the generated assets fails the build's tests instead of showing nothing.
//
// Add a name to the list of its kind and use the constant; never spell the string elsewhere.
// Each area keeps its own block so that engineers adding names do not collide.

#include <array>
#include <string_view>

// Frames of the sprite sheets the loading screen preloads.
#define STARPOP_FRAME_NAMES(X)             \
    /* board */                            \
    X(SimpleBubble0, "0.png")              \
    X(SimpleBubble1, "1.png")              \
    X(SimpleBubble2, "2.png")              \
    X(SimpleBubble3, "3.png")              \
    X(SimpleBubble4, "4.png")              \
    X(SimpleBubble5, "5.png")              \
    X(SimpleBubble6, "6.png")              \
    X(SimpleBubble7, "7.png")              \
    X(SimpleBubble8, "8.png")              \
    X(HurdleBubble, "hurdlebubble.png")    \
    X(EmptyBubble, "emptybubble.png")      \
    X(BombBubble, "bomb1.png")             \
    X(ZombieBubble, "zombie1.png")         \
    X(GearBubble, "wheel1.png")            \
    X(WoodBubble, "wood.png")              \
    X(CrackedWoodBubble, "wood_crack.png") \
    X(RowEliminatorBubble, "r1.png")       \
    X(CannonBombBubble, "cannonbomb.png")  \
    X(RainbowBubble, "rainbow.png")        \
    X(QuestionBubble, "question.png")      \
    X(BonusBubble, "gabriz.png")           \
    X(HexagonCage, "bottomforhexagon.png") \
    X(ReaperCell, "reapercell.png")        \
    X(BaseCage, "base.png")                \
    X(SpelledBubble, "spelled.png")        \
    X(FreezedBubble, "freezed.png")        \
    X(KittyCounter, "gabrizchild1.png")    \
    X(ElectricCage, "elec0.png")           \
    X(CageBack, "back.png")                \
    X(Atomic, "atomic0.png")               \
    /* shooting */                         \
    X(CannonBarrel, "cannon-new.png")      \
    X(CannonLeg, "leg-new.png")            \
    X(CannonGlass, "glass-trim.png")       \
    /* gameplay */                         \
    X(PortalTop, "baseportaltop.png")      \
    X(Portal, "baseportal.png")            \
    X(TargetSymbol, "symbol.png")          \
    /* effects */                          \
    X(BubbleBurst, "bubblenewbirst0.png")  \
    X(BombBlast, "boom1.png")              \
    X(DarkOverlay, "black.png")            \
    X(CageBlast, "blastcircular0.png")     \
    X(Glare, "glare0.png")                 \
    X(ZombieSwell, "zombie2.png")          \
    X(Lightning, "newlightining0.png")     \
    X(CageBlur, "blur.png")                \
    X(KittyCounter2, "gabrizchild2.png")   \
    X(KittyCounter3, "gabrizchild3.png")   \
    X(WoodPiece1, "piece1.png")            \
    X(WoodPiece2, "piece2.png")            \
    X(WoodPiece3, "piece3.png")            \
    X(WoodPiece4, "piece4.png")            \
    X(WoodPiece5, "piece5.png")            \
    X(WoodPiece6, "piece6.png")            \
    X(HurdlePiece1, "hurdlepiece1.png")    \
    X(HurdlePiece2, "hurdlepiece2.png")    \
    X(HurdlePiece3, "hurdlepiece3.png")    \
    X(HurdlePiece4, "hurdlepiece4.png")    \
    X(HurdlePiece5, "hurdlepiece5.png")    \
    X(HurdlePiece6, "hurdlepiece6.png")    \
    X(IcePiece1, "icepiece1.png")          \
    X(IcePiece2, "icepiece2.png")          \
    X(IcePiece3, "icepiece3.png")          \
    X(IcePiece4, "icepiece4.png")          \
    X(IcePiece5, "icepiece5.png")          \
    X(IcePiece6, "icepiece6.png")          \
    /* menus */

// Image files found through the asset root and its search paths.
#define STARPOP_IMAGE_NAMES(X)                   \
    /* board */                                  \
    X(Rect, "rect.png")                          \
    X(Vine, "vine.png")                          \
    /* shooting */                               \
    X(AimDot, "particle.png")                    \
    /* gameplay */                               \
    X(Background1, "bg1.jpg")                    \
    X(Background2, "bg2.jpg")                    \
    X(Light, "light.png")                        \
    X(BarBase, "newPanels/bar_base.png")         \
    X(BarTop, "newPanels/bar_top.png")           \
    X(StarEmpty, "newPanels/star1.png")          \
    X(ScorePanel, "newPanels/scorepanel.png")    \
    /* effects */                                \
    X(StarFull, "newPanels/star.png")            \
    X(OutOfBubbles, "Panel/out_of_bubbles.png")  \
    /* app */                                    \
    X(LoadingBackground, "res/planetpagebg.jpg") \
    X(Icon, "res/icon.png")                      \
    /* menus */                                  \
    X(MainBackground, "mainbg.jpg")              \
    X(Title, "titlename.png")                    \
    X(MainPlay, "mainplay.png")                  \
    X(Like, "like.png")                          \
    X(MoreGames, "moregames.png")                \
    X(Policy, "policy_btn.png")                  \
    X(MusicOn, "musicon.png")                    \
    X(MusicOff, "musicoff.png")                  \
    X(ResultPanel, "Panel/readybase.png")        \
    X(ResultWon, "Panel/completed.png")          \
    X(ResultLost, "Panel/failed.png")            \
    X(ResultStar0, "Panel/star0.png")            \
    X(ResultStar1, "Panel/star1.png")            \
    X(ResultStar2, "Panel/star2.png")            \
    X(ResultStarBlank0, "Panel/starblank0.png")  \
    X(ResultStarBlank1, "Panel/starblank1.png")  \
    X(ResultStarBlank2, "Panel/starblank2.png")  \
    X(ScoreBox, "Panel/score_rect.png")          \
    X(GoalFrame, "Panel/target.png")             \
    X(PlayButton, "Panel/button/play.png")       \
    X(NextButton, "Panel/button/next.png")       \
    X(HomeButton, "Panel/button/home.png")       \
    X(ReloadButton, "Panel/button/reload.png")   \
    X(Planet0, "res/planet_0.png")               \
    X(Planet1, "res/planet_1.png")               \
    X(Planet2, "res/planet_2.png")               \
    X(Planet3, "res/planet_3.png")               \
    X(Planet4, "res/planet_4.png")               \
    X(Planet5, "res/planet_5.png")               \
    X(PlanetDone1, "res/planet1.png")            \
    X(PlanetDone2, "res/planet2.png")            \
    X(PlanetDone3, "res/planet3.png")            \
    X(PlanetDone4, "res/planet4.png")            \
    X(PlanetDone5, "res/planet5.png")            \
    X(LockedPlanet, "res/lockedPlanet.png")      \
    X(LevelsBackground, "Locked/LevelPage.jpg")  \
    X(LevelUnlocked, "unlocked.png")             \
    X(LevelLocked, "locked.png")                 \
    X(LevelStars1, "star1.png")                  \
    X(LevelStars2, "star2.png")                  \
    X(LevelStars3, "star3.png")

// Named animations of "animations/animations.plist".
#define STARPOP_ANIMATION_NAMES(X)                 \
    X(Zombie, "zombie")                            \
    X(Bomb, "bomb")                                \
    X(Atomic, "atomic")                            \
    /* effects */                                  \
    X(BubbleBurst, "bubbleburst")                  \
    X(BombExplosion, "BombExplosionAnimation")     \
    X(BombShock, "ww")                             \
    X(BombExplosionEnd, "BombExplosionAnimation1") \
    X(Lightning, "newLightining")                  \
    X(HiddenExplode, "hiddenExplode")              \
    X(CageBlast, "blastcircular")

// Bitmap fonts, particle files, skeletons (json + atlas pairs), body files.
#define STARPOP_FONT_NAMES(X)                         \
    X(PanelScore, "Panel/newFont/panelscore.fnt")     \
    X(Score, "Panel/newFont/score.fnt")               \
    /* menus */                                       \
    X(LevelNumber, "Panel/newFont/levelNo.fnt")       \
    X(TargetCaption, "Panel/newFont/targetpanel.fnt") \
    X(LevelButton, "levelbuttonfont.fnt")

#define STARPOP_PARTICLE_NAMES(X)                        \
    X(PortalParticle, "animations/portalparticle.plist") \
    /* effects */                                        \
    X(BubbleBurstParticle, "particle_texture.plist")

#define STARPOP_SKELETON_NAMES(X)           \
    X(CatJson, "Cat/cat.json")              \
    X(CatAtlas, "Cat/cat.atlas")            \
    X(KittyJson, "Chotacat/cat-chota.json") \
    X(KittyAtlas, "Chotacat/cat-chota.atlas")

#define STARPOP_BODY_FILE_NAMES(X) X(Portal, "portal.json")

#define STARPOP_ASSET_CONSTANT(id, text) inline constexpr const char* id = text;
#define STARPOP_ASSET_ENTRY(id, text) std::string_view{text},
#define STARPOP_ASSET_KIND(ns, LIST)                                                           \
    namespace ns {                                                                             \
    LIST(STARPOP_ASSET_CONSTANT)                                                               \
    inline constexpr auto kAll = std::to_array<std::string_view>({LIST(STARPOP_ASSET_ENTRY)}); \
    }

STARPOP_ASSET_KIND(frame, STARPOP_FRAME_NAMES)
STARPOP_ASSET_KIND(image, STARPOP_IMAGE_NAMES)
STARPOP_ASSET_KIND(animation, STARPOP_ANIMATION_NAMES)
STARPOP_ASSET_KIND(font, STARPOP_FONT_NAMES)
STARPOP_ASSET_KIND(particle, STARPOP_PARTICLE_NAMES)
STARPOP_ASSET_KIND(skeleton, STARPOP_SKELETON_NAMES)
STARPOP_ASSET_KIND(bodyfile, STARPOP_BODY_FILE_NAMES)

#undef STARPOP_ASSET_KIND
#undef STARPOP_ASSET_ENTRY
#undef STARPOP_ASSET_CONSTANT
