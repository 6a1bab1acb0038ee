#include "app/HostCalls.h"

#include "engine/platform/HostBridge.h"

void HostCalls::rateMe() {
    engine::HostBridge::callStaticVoid(kHostActivityClass, "rateMe");
}

void HostCalls::moreGames() {
    engine::HostBridge::callStaticVoid(kHostActivityClass, "moreGames");
}

void HostCalls::policy() {
    engine::HostBridge::callStaticVoid(kHostActivityClass, "policy");
}

void HostCalls::hideAd() {
    engine::HostBridge::callStaticVoid(kHostActivityClass, "hideAd");
}

void HostCalls::fullPageAd() {
    engine::HostBridge::callStaticVoid(kHostActivityClass, "fullPageAd");
}
