/*
 * Asks the current host ad bridge for ads as a panel is shown, hidden or clicked, and writes coin
 * balances into panel texts. The in-game panel registers itself in start and subscribes to coin
 * changes there; the static AddCoins reaches it through that registration, and onDestroy ends the
 * subscription. A rewarded video pays through PrefsCenter, and the balance shown is read back from
 * there.
 */
#include "game/services/ad_script.h"

#include <charconv>
#include <memory>
#include <string>

#include "engine/core/field_visitor.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_text.h"
#include "game/services/host_ad_bridge.h"
#include "game/services/prefs_center.h"
#include "game/util/debug_dev_build.h"

namespace Vantry {
namespace {

// The in-game panel's component, registered at its start. Weak: a scene that goes takes it.
std::weak_ptr<AdScript>& inGame() {
    static std::weak_ptr<AdScript> component;
    return component;
}

// Gives null when the panel, the child or its text component is absent; WriteBalance accepts null,
// so callers pass the result straight on.
engine::UiText* textAt(engine::SceneObject* from, std::string_view path) {
    engine::SceneObject* o = from ? from->find(path) : nullptr;
    return o ? o->getComponent<engine::UiText>() : nullptr;
}

void setShown(engine::SceneObject& panel, std::string_view child, bool shown) {
    if (engine::SceneObject* o = panel.find(child))
        o->setActive(shown);
}

}  // namespace

void AdScript::visitFields(engine::FieldVisitor& v) {
    v.field("Interface", kind);
}

void AdScript::start() {
    engine::SceneObject* panel = object();
    if (!panel || panel->name() != kInGamePanel)
        return;
    inGame() = std::static_pointer_cast<AdScript>(shared_from_this());
    // The flag keeps a repeated start from adding the handler twice, and tells onDestroy whether
    // there is one to remove.
    if (!subscribed) {
        PrefsCenter::OnCoinsChanged.add(inGame().lock(), &AdScript::CoinsChanged);
        subscribed = true;
    }
    WriteBalance(textAt(panel, "TxtCoinsQTY"), PrefsCenter::CoinsCount());
    ApplyVersion(*panel, engine::applicationVersion());
}

void AdScript::ApplyVersion(engine::SceneObject& panel, std::string_view version) {
    // The versions are compared as whole texts: "1.0.0" switches the button on and then off again,
    // "1.0.2" leaves it on and adds the coin children, and "1.0.10" matches neither.
    setShown(panel, "Button", true);
    if (version == "1.0.0")
        setShown(panel, "Button", false);
    if (version == "1.0.2") {
        setShown(panel, "ImgCoin", true);
        setShown(panel, "TxtCoinsQTY", true);
    }
}

void AdScript::onEnable() {
    if (kind == 1 || kind == 2) {
        HostAdBridge::Current()->ShowAd(AdsType::AT_Banner_Bottom, HostAdBridge::kPlacementBanner);
        DebugDevBuild::Log("banner");
    }
}

void AdScript::onDisable() {
    HostAdBridge::Current()->CloseAd(AdsType::AT_Banner_Bottom);
}

void AdScript::onDestroy() {
    if (subscribed) {
        PrefsCenter::OnCoinsChanged.remove(std::static_pointer_cast<AdScript>(shared_from_this()),
                                           &AdScript::CoinsChanged);
        subscribed = false;
    }
}

void AdScript::ShowAd() {
    HostAdBridge::Current()->ShowAd(AdsType::AT_Interstitial,
                                    HostAdBridge::kPlacementInterstitial);
}

void AdScript::ShowVideoAd() {
    // The callback holds the panel weakly, so a pending video does not keep it alive. The flag is
    // on the heap because the answer may come after this call has returned.
    std::weak_ptr<AdScript> self = std::static_pointer_cast<AdScript>(shared_from_this());
    auto answered = std::make_shared<bool>(false);
    HostAdBridge::Current()->ShowAd(
        AdsType::AT_RewardVideo, HostAdBridge::kPlacementVideo,
        [self, answered](CallBackStatus status) {
            // The first answer counts whatever its status, so a success reported after a failure
            // pays nothing.
            if (*answered)
                return;
            *answered = true;
            if (status != CallBackStatus::CALL_SUCCESS)
                return;
            // Paid before the panel is looked up, so the reward does not depend on the panel and
            // the balance read below comes after the payment.
            PrefsCenter::AddCoins(kVideoReward);
            if (std::shared_ptr<AdScript> alive = self.lock())
                WriteBalance(textAt(alive->object(), "PanelCoins/TxtCoinsQTY"),
                             PrefsCenter::CoinsCount());
        });
}

void AdScript::AddCoins() {
    std::shared_ptr<AdScript> panel = inGame().lock();
    if (panel && panel->object())
        WriteBalance(textAt(panel->object(), "TxtCoinsQTY"), PrefsCenter::CoinsCount());
}

void AdScript::CoinsChanged(int balance) {
    WriteBalance(textAt(object(), "TxtCoinsQTY"), balance);
}

void AdScript::WriteBalance(engine::UiText* text, int balance) {
    if (!text)
        return;
    // No allocation: a balance fits the buffer.
    char digits[16];
    // to_chars writes no terminating zero, so the text's length is taken from end. The longest
    // 32-bit value, -2147483648, needs 11 of the 16 characters.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, balance);
    if (ec == std::errc())
        text->setText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace Vantry
