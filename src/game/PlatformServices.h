#pragma once
// The store page, the social pages and the game-service screens (leaderboards,
// achievements). The desktop build has none of them: every call says so in the log at
// information level and changes nothing.
namespace Kelvane {

class PlatformServices {
public:
    // The application's name, as share texts show it.
    static const char* AppName() { return "Cubepaint"; }

    static void RateApp();
    static void OpenTwitterPage();
    static void OpenFacebookPage();

    static void InitGameService();
    static void ShowLeaderboardUI();
    static void ShowAchievementsUI();
};

}  // namespace Kelvane
