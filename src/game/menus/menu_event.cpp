/*
 * Connects button clicks and input scripts to the static menu callbacks. One table pairs relay
 * names with static methods; FindMenuRelay answers scene buttons from it, and RegisterMenuHooks
 * hands the same entries to the command hooks next to the test triggers. RelayButton resolves its
 * name in awake, falling back to an AdScript on its object or an ancestor, and then subscribes
 * Clicked to the UiButton. The callbacks are static members, so they outlast any one menu state.
 */
#include "game/menus/menu_event.h"

#include <charconv>
#include <string>

#include "engine/app/command_hooks.h"
#include "engine/core/field_visitor.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_button.h"
#include "game/services/ad_script.h"

namespace Vantry {

// Nothing iterates over the members, so a callback added to the class needs its own line in its
// Reset.
void MenuEvent::Reset() {
    OnBtnClose.reset();
    OnGiftOpen.reset();
    OnGetCoins.reset();
    OnRateUsYes.reset();
    OnRateUsNo.reset();
    OnBackFromThemes.reset();
    OnBtnRewVideoOK.reset();
    OnBtnRewVideoClose.reset();
    OnThemeChange.reset();
}

void MenuEventGameOver::Reset() {
    OnBtnSound.reset();
    OnBtnRestart.reset();
    OnBtnThemesShow.reset();
    OnBtnRewVideo4Coins.reset();
    OnBtnLike.reset();
    OnBtnGift.reset();
    OnBtnShare.reset();
    OnBtnLeadeBoards.reset();
    OnBtnResetAchievs.reset();
    OnBtnBtnExit.reset();
    OnBtnAchievsShow.reset();
}

void MenuTestEvent::Reset() {
    InGameStart.reset();
    InGameTimer.reset();
    GameOver.reset();
    ShowText.reset();
    RateUs.reset();
    Gift.reset();
    EarnCoins.reset();
    ThemeShow.reset();
    RewardedVideo.reset();
    Tutorial.reset();
}

namespace {

struct RelayEntry {
    const char* name;
    MenuRelay call;
};

// The strings are matched letter for letter against scene fields and script names, so renaming a
// method must leave its string alone. Relay and callback names can differ:
// "MenuEventGameOver.BtnExit" ends in OnBtnBtnExit.
constexpr RelayEntry kRelays[] = {
    {"MenuEvent.BtnClose", &MenuEvent::BtnClose},
    {"MenuEvent.GiftOpen", &MenuEvent::GiftOpen},
    {"MenuEvent.BtnGetCoins", &MenuEvent::BtnGetCoins},
    {"MenuEvent.BtnRateUsYes", &MenuEvent::BtnRateUsYes},
    {"MenuEvent.BtnRateUsNo", &MenuEvent::BtnRateUsNo},
    {"MenuEvent.BtnThemeBack", &MenuEvent::BtnThemeBack},
    {"MenuEvent.BtnRewVideoOK", &MenuEvent::BtnRewVideoOK},
    {"MenuEvent.BtnRewVideoClose", &MenuEvent::BtnRewVideoClose},
    {"MenuEventGameOver.BtnSoundOn", &MenuEventGameOver::BtnSoundOn},
    {"MenuEventGameOver.BtnRestart", &MenuEventGameOver::BtnRestart},
    {"MenuEventGameOver.BtnThemeshow", &MenuEventGameOver::BtnThemeshow},
    {"MenuEventGameOver.BtnCoins4RewVideo", &MenuEventGameOver::BtnCoins4RewVideo},
    {"MenuEventGameOver.BtnLike", &MenuEventGameOver::BtnLike},
    {"MenuEventGameOver.BtnGift", &MenuEventGameOver::BtnGift},
    {"MenuEventGameOver.BtnShare", &MenuEventGameOver::BtnShare},
    {"MenuEventGameOver.BtnLeadeBoards", &MenuEventGameOver::BtnLeadeBoards},
    {"MenuEventGameOver.BtnResetAchievs", &MenuEventGameOver::BtnResetAchievs},
    {"MenuEventGameOver.BtnAchievsShow", &MenuEventGameOver::BtnAchievsShow},
    {"MenuEventGameOver.BtnExit", &MenuEventGameOver::BtnExit},
    {"SocialViewEvent.BtnClose", &SocialViewEvent::BtnClose},
};

// The lambda keeps a reference to the callback, so pass one with static lifetime, as
// MenuTestEvent's members have. An argument given by a script is ignored.
void addPlain(engine::CommandHooks& hooks, const char* name, engine::Multicast<>& callback) {
    hooks.addTrigger(std::string("MenuTestEvent.") + name,
                     [&callback](std::string_view, bool) { callback.invoke(); });
}

// A whole number that fits an int, nothing after it.
bool parseCoins(std::string_view text, int& out) {
    // "25" parses up to the end of the text; "25x" stops at the x and is refused. An empty text, a
    // leading blank or a plus sign fails too, and a number too large for int leaves out unchanged.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// EarnCoins' amount: absent reads as 0.
std::string earnCoinsArgProblem(std::string_view arg, bool hasArg) {
    int value = 0;
    // An empty result means the argument is acceptable. An argument that is present but empty
    // still fails parseCoins and gets the message.
    if (!hasArg || parseCoins(arg, value))
        return {};
    return "takes a whole number from -2147483648 to 2147483647, not \"" + std::string(arg) +
           "\"";
}

}  // namespace

MenuRelay FindMenuRelay(std::string_view name) {
    for (const RelayEntry& entry : kRelays) {
        if (name == entry.name)
            return entry.call;
    }
    return nullptr;
}

void RegisterMenuHooks(engine::CommandHooks& hooks) {
    for (const RelayEntry& entry : kRelays)
        hooks.addRelay(entry.name, entry.call);

    addPlain(hooks, "InGameStart", MenuTestEvent::InGameStart);
    addPlain(hooks, "InGameTimer", MenuTestEvent::InGameTimer);
    addPlain(hooks, "GameOver", MenuTestEvent::GameOver);
    addPlain(hooks, "RateUs", MenuTestEvent::RateUs);
    addPlain(hooks, "Gift", MenuTestEvent::Gift);
    addPlain(hooks, "ThemeShow", MenuTestEvent::ThemeShow);
    addPlain(hooks, "RewardedVideo", MenuTestEvent::RewardedVideo);
    addPlain(hooks, "Tutorial", MenuTestEvent::Tutorial);
    hooks.addTrigger("MenuTestEvent.ShowText", [](std::string_view arg, bool) {
        MenuTestEvent::ShowText.invoke(std::string(arg));
    });
    // Scripts are refused a bad amount when read; a caller that skipped the check gets an
    // error line and nothing fires.
    hooks.addTrigger(
        "MenuTestEvent.EarnCoins",
        [](std::string_view arg, bool hasArg) {
            // Without an argument the trigger fires with this 0; "25" fires with 25.
            int value = 0;
            if (hasArg && !parseCoins(arg, value)) {
                engine::Log::error("MenuTestEvent.EarnCoins " + earnCoinsArgProblem(arg, hasArg));
                return;
            }
            MenuTestEvent::EarnCoins.invoke(value);
        },
        &earnCoinsArgProblem);
}

void RelayButton::visitFields(engine::FieldVisitor& v) {
    v.field("relay", relay);
}

// Sets adCall before the search, so a walk that passes the root without finding an AdScript must
// clear it again; otherwise RelayName would report a relay that cannot run.
bool RelayButton::BindAdScript() {
    if (relay == "AdScript.ShowAd")
        adCall = &AdScript::ShowAd;
    else if (relay == "AdScript.ShowVideoAd")
        adCall = &AdScript::ShowVideoAd;
    else
        return false;
    for (engine::SceneObject* o = object(); o != nullptr; o = o->parent()) {
        if (AdScript* script = o->getComponent<AdScript>()) {
            adScript = std::static_pointer_cast<AdScript>(script->shared_from_this());
            return true;
        }
    }
    adCall = nullptr;
    return false;
}

// The static table is tried first and an AdScript is looked for only when the name is not in it,
// so call and adCall are not both set.
void RelayButton::awake() {
    call = FindMenuRelay(relay);
    const std::string where = object() ? object()->name() : std::string("?");
    if (!call && !BindAdScript()) {
        engine::Log::error("RelayButton on " + where + ": " +
                           (relay.rfind("AdScript.", 0) == 0
                                ? "no AdScript on the object or above it for \""
                                : "unknown relay \"") +
                           relay + "\"");
        return;
    }
    engine::UiButton* button = object() ? object()->getComponent<engine::UiButton>() : nullptr;
    if (!button) {
        engine::Log::error("RelayButton on " + where + ": the object has no UiButton");
        // With both pointers cleared, CallsRelay answers false for a button whose click was never
        // wired.
        call = nullptr;
        adCall = nullptr;
        return;
    }
    button->onClick.add(std::static_pointer_cast<RelayButton>(shared_from_this()),
                        &RelayButton::Clicked);
}

void RelayButton::Clicked() {
    if (call) {
        call();
    } else if (adCall) {
        // The script is held weakly and may be gone by the time of a click, which then does
        // nothing. The locked pointer keeps it alive during the call.
        if (std::shared_ptr<AdScript> script = adScript.lock())
            ((*script).*adCall)();
    }
}

}  // namespace Vantry
