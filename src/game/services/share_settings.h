#pragma once

#include <memory>
#include <string>

namespace Vantry {

// The authored pieces of the share message, and its holder bound by the gameplay installer
// (no service asks for the holder: the game-over menu takes the record itself).
class ShareSettings {
  public:
    class Settings {
      public:
        Settings() = default;
        Settings(std::string reach, std::string hashTag, std::string ask)
            : reachLevel(std::move(reach)),
              hashTagGame(std::move(hashTag)),
              question(std::move(ask)) {}

        // "<reachLevel> <level> <hashTagGame> <question>": single spaces, an empty part still
        // leaves its spaces.
        std::string GetMessage(int level) const;
        // urlIOS on iOS, urlAndroid everywhere else.
        const std::string& GameUrl() const;

        template <class V>
        void visitFields(V& v) {
            v.field("reachLevel", reachLevel);
            v.field("hashTagGame", hashTagGame);
            v.field("question", question);
            v.field("urlAndroid", urlAndroid);
            v.field("urlIOS", urlIOS);
        }

      private:
        std::string reachLevel;
        std::string hashTagGame;
        std::string question;
        std::string urlAndroid;
        std::string urlIOS;
    };

    explicit ShareSettings(std::shared_ptr<Settings> settings) : settings_(std::move(settings)) {}

    const Settings& Record() const { return *settings_; }

  private:
    std::shared_ptr<Settings> settings_;
};

}  // namespace Vantry
