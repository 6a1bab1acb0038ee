#pragma once

// The five calls the game makes to the app's host activity (adverts, store and policy pages).
// Each is a static Java method taking nothing and returning nothing; the game relies on no
// effect of it. Without a host (desktop) they do nothing, and the caller goes on either way.
class HostCalls {
  public:
    // The host activity's Java class, as the app's Java side declares it.
    static constexpr const char* kHostActivityClass = "org/starpop/game/StarpopActivity";

    // Main page: like, more games and policy buttons.
    static void rateMe();
    static void moreGames();
    static void policy();
    // Level page: back released, after the switch to the planet page has started.
    static void hideAd();
    // Results page: a full-screen advert.
    static void fullPageAd();
};
