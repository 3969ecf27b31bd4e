#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Named entry points that input scripts can call: button relays ("MenuEventGameOver.BtnRestart",
// called the way a click calls them) and debug triggers ("GameTestEvent.GameOver", with an
// optional argument). The game registers them at start; scripts are checked against them
// before the first frame, the names and the arguments of triggers that declare a check.
class CommandHooks {
  public:
    using Relay = std::function<void()>;
    using Trigger = std::function<void(std::string_view arg, bool hasArg)>;
    // What is wrong with an argument ("takes true or false"), or empty when it is taken.
    using ArgCheck = std::function<std::string(std::string_view arg, bool hasArg)>;

    void addRelay(std::string name, Relay relay) { relays_[std::move(name)] = std::move(relay); }
    // Without a check every argument (or none) is taken.
    void addTrigger(std::string name, Trigger trigger, ArgCheck check = {}) {
        triggers_[std::move(name)] = {std::move(trigger), std::move(check)};
    }
    bool hasRelay(std::string_view name) const { return relays_.find(name) != relays_.end(); }
    bool hasTrigger(std::string_view name) const { return triggers_.find(name) != triggers_.end(); }
    // The trigger's check on that argument: empty when it is taken (or no such trigger).
    std::string checkTriggerArg(std::string_view name, std::string_view arg, bool hasArg) const;
    // False when no such relay or trigger exists.
    bool callRelay(std::string_view name) const;
    bool callTrigger(std::string_view name, std::string_view arg, bool hasArg) const;

  private:
    struct TriggerEntry {
        Trigger call;
        ArgCheck check;
    };
    std::map<std::string, Relay, std::less<>> relays_;
    std::map<std::string, TriggerEntry, std::less<>> triggers_;
};

inline std::string CommandHooks::checkTriggerArg(std::string_view name, std::string_view arg,
                                                 bool hasArg) const {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second.check)
        return {};
    return it->second.check(arg, hasArg);
}

inline bool CommandHooks::callRelay(std::string_view name) const {
    auto it = relays_.find(name);
    if (it == relays_.end())
        return false;
    it->second();
    return true;
}

inline bool CommandHooks::callTrigger(std::string_view name, std::string_view arg,
                                      bool hasArg) const {
    auto it = triggers_.find(name);
    if (it == triggers_.end())
        return false;
    it->second.call(arg, hasArg);
    return true;
}

}  // namespace engine
