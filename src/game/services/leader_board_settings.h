#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Vantry {

// One achievement as authored: the game's name (which picks its rule), the social service's
// identifier per platform, its threshold, and the title the game's own view shows.
class AchievementData {
  public:
    AchievementData() = default;
    AchievementData(std::string name, std::string idAndroidValue, int threshold,
                    std::string titleValue = {})
        : nameAchievs(std::move(name)),
          idAndroid(std::move(idAndroidValue)),
          value(threshold),
          title(std::move(titleValue)) {}

    const std::string& NameAchievs() const { return nameAchievs; }
    // idIOS on iOS, idAndroid everywhere else.
    const std::string& Id() const;
    int Value() const { return value; }
    // Shown by the game's achievements view; the identifier when none is authored.
    const std::string& Title() const { return title.empty() ? Id() : title; }

    template <class V>
    void visitFields(V& v) {
        v.field("nameAchievs", nameAchievs);
        v.field("idIOS", idIOS);
        v.field("idAndroid", idAndroid);
        v.field("value", value);
        v.field("title", title);
    }

  private:
    std::string nameAchievs;
    std::string idIOS;
    std::string idAndroid;
    int value = 0;
    std::string title;
};

// The leaderboard and achievements tuning, and its holder bound by the gameplay installer
// (no service asks for the holder: services take the record itself).
class LeaderBoardSettings {
  public:
    class Settings {
      public:
        Settings() = default;
        Settings(bool authenticate, std::string leaderboardAndroid, bool useAchievements,
                 std::vector<AchievementData> list)
            : doAuthenticate(authenticate),
              leaderboardIdAndroid(std::move(leaderboardAndroid)),
              useAchievs(useAchievements),
              achievements(std::move(list)) {}

        // Sign in at start, and let the leaderboard and achievements buttons report.
        bool DoAuthenticate() const { return doAuthenticate; }
        // leaderboardIdIOS on iOS, leaderboardIdAndroid everywhere else.
        const std::string& LeaderboardID() const;
        bool DoOpenDirectly() const { return doOpenDirectly; }
        // Report the achievements when the leaderboard button is pressed.
        bool UseAchievs() const { return useAchievs; }
        // In reporting order.
        const std::vector<AchievementData>& Achievements() const { return achievements; }

        template <class V>
        void visitFields(V& v) {
            v.field("doAuthenticate", doAuthenticate);
            v.field("leaderboardIdIOS", leaderboardIdIOS);
            v.field("leaderboardIdAndroid", leaderboardIdAndroid);
            v.field("doOpenDirectly", doOpenDirectly);
            v.field("useAchievs", useAchievs);
            v.field("achievements", achievements);
        }

      private:
        bool doAuthenticate = false;
        std::string leaderboardIdIOS;
        std::string leaderboardIdAndroid;
        bool doOpenDirectly = false;
        bool useAchievs = false;
        std::vector<AchievementData> achievements;
    };

    explicit LeaderBoardSettings(std::shared_ptr<Settings> settings)
        : settings_(std::move(settings)) {}

    const Settings& Record() const { return *settings_; }

  private:
    std::shared_ptr<Settings> settings_;
};

}  // namespace Vantry
