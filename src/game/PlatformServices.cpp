#include "game/PlatformServices.h"

#include <string>

#include "engine/core/Log.h"

namespace Kelvane {

namespace {

void NoPage(const char* what) {
    engine::Log::Info(std::string(what) + ": no store/social page on this platform");
}

}  // namespace

void PlatformServices::RateApp() {
    NoPage("Rate the game");
}

void PlatformServices::OpenTwitterPage() {
    NoPage("Twitter page");
}

void PlatformServices::OpenFacebookPage() {
    NoPage("Facebook page");
}

void PlatformServices::InitGameService() {
    engine::Log::Info("No game service (leaderboards, achievements) on this platform");
}

// The screens start the service when it is not running, as on a phone where the player has
// not signed in yet; here it never runs.
void PlatformServices::ShowLeaderboardUI() {
    InitGameService();
}

void PlatformServices::ShowAchievementsUI() {
    InitGameService();
}

}  // namespace Kelvane
