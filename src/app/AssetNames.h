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
#define STARPOP_FRAME_NAMES(X)          \
    /* board */                         \
    X(EmptyBubble, "emptybubble.png")   \
    X(KittyCounter, "gabrizchild1.png") \
    X(ElectricCage, "elec0.png")        \
    X(CageBack, "back.png")             \
    X(Atomic, "atomic0.png")            \
    /* shooting */                      \
    X(CannonBarrel, "cannon-new.png")   \
    X(CannonLeg, "leg-new.png")         \
    X(CannonGlass, "glass-trim.png")    \
    /* gameplay */                      \
    X(PortalTop, "baseportaltop.png")   \
    X(Portal, "baseportal.png")         \
    X(TargetSymbol, "symbol.png")       \
    /* effects */                       \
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
    X(MusicOff, "musicoff.png")

// Named animations of "animations/animations.plist".
#define STARPOP_ANIMATION_NAMES(X) \
    X(Zombie, "zombie")            \
    X(Bomb, "bomb")                \
    X(Atomic, "atomic")

// Bitmap fonts, particle files, skeletons (json + atlas pairs), body files.
#define STARPOP_FONT_NAMES(X)                     \
    X(PanelScore, "Panel/newFont/panelscore.fnt") \
    X(Score, "Panel/newFont/score.fnt")

#define STARPOP_PARTICLE_NAMES(X) X(PortalParticle, "animations/portalparticle.plist")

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
