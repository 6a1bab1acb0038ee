#pragma once

// The contact-test value of every physics body the game makes; the contact handlers tell
// bodies apart by it. Each body also carries it as its tag.
namespace bodytag {

inline constexpr int kWall = 1;
inline constexpr int kTopEdge = 2;
// Never reported: the portal is solid but scores nothing.
inline constexpr int kPortal = 0;
inline constexpr int kPortalLightLeft = 0x20;      // centre x - 130
inline constexpr int kPortalLightMiddle = 0x30;    // centre x
inline constexpr int kPortalLightRight = 0x40;     // centre x + 130
inline constexpr int kPortalLightFarLeft = 0x50;   // centre x - 260
inline constexpr int kPortalLightFarRight = 0x60;  // centre x + 260
// A bubble that has left the board and falls.
inline constexpr int kBoardBubble = 0x100;
// The shot in flight.
inline constexpr int kShot = 0x110;

// The portal's category: a bit that no contact test above asks about, so the portal is never
// reported and its posts stay solid (a reported contact is passed through).
inline constexpr int kPortalCategory = 0x1000;
static_assert((kPortalCategory &
               (kWall | kTopEdge | kPortalLightLeft | kPortalLightMiddle | kPortalLightRight |
                kPortalLightFarLeft | kPortalLightFarRight | kBoardBubble | kShot)) == 0);

}  // namespace bodytag
