#pragma once

#include <functional>

#include <string>
#include <vector>

#include "engine/input/nav_input.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_button.h"

namespace Vantry {

// One button a remote or a pad can reach on a panel.
struct ButtonInfo {
    engine::Ref<engine::UiButton> button;
    // Current when the panel is shown (the last entry so marked wins).
    bool isDef = false;
    // When set, an arrow on this button runs these instead of moving the pointer: relay names
    // ("MenuEvent.BtnClose") or "TVHelper.DefEvnet" (the default move).
    std::vector<std::string> keyEvent;

    template <class V>
    void visitFields(V& v) {
        v.field("button", button);
        v.field("isDef", isDef);
        v.field("keyEvent", keyEvent);
    }
};

class TVHelper;

// Remote navigation on one panel, read from the navigation actions only (every device works
// the same). While enabled, and while no overlay's helper is above it, it keeps one of its
// buttons current with the pointer (`arrowOBj`) framed around it: an arrow moves to the best
// neighbour (BestNavTarget), confirm clicks the current button, back clicks `backButton`.
// A current button that goes away hands over to the first other shown, interactable entry, or
// the pointer hides. Without a pointer the panel does not navigate; its back key still works.
//
// A helper marked `overlay` stacks itself over the others while it is enabled, so the panel
// beneath an overlay neither navigates nor takes the back key. A panel a press shows is not
// updated until the next frame (the scene's update pass takes the components live at its
// start), so it never takes the press that showed it.
class TVHelper final : public engine::ComponentOf<TVHelper> {
  public:
    static constexpr const char* kTypeName = "TVHelper";
    // A pointer's margin around its button, in parts of the button's shorter side.
    static constexpr float kPointerMargin = 0.12f;
    // A corner piece of the pointer, in parts of the frame's shorter side.
    static constexpr float kCornerPart = 0.36f;

    TVHelper() = default;
    // A copy starts unregistered, like a new component.
    TVHelper(const TVHelper& other);
    ~TVHelper() override;
    TVHelper& operator=(const TVHelper&) = delete;

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update(float dt) override;

    // Moves the pointer by this frame's arrow (Up, else Right, else Left, else Down).
    void DefEvnet();
    // Shows or hides the pointer and enables or disables the helper.
    void SetEnabled(bool enabled);

    // The current entry's button, or nullptr.
    engine::UiButton* CurrentButton() const;
    // The current button's path under this helper's object ("Card/BtnRestart"); "" for none.
    std::string CurrentPath() const;
    bool PointerShown() const;
    engine::SceneObject* Pointer() const { return arrowOBj.get(); }
    engine::UiButton* BackButton() const { return backButton.get(); }
    const std::vector<ButtonInfo>& ButtonInfos() const { return buttonInfos; }
    bool IsOverlay() const { return overlay; }
    // This helper is the one the stack lets act (no overlay above it).
    bool OnTop() const;

    // The helper that navigates now: the overlay on top, else the last shown helper with a
    // pointer, else the last shown one; nullptr when none is enabled.
    static const TVHelper* Navigating();
    // Forgets the stack and the enabled helpers (a new game).
    static void Reset();
    // The double-back exit (first request shows the toast, a second within its window quits):
    // what a panel with `exitOnBack` and no back button runs on the back key. Bound by the game
    // for each session; empty until then.
    static void SetExitGame(std::function<void()> exitGame);
    static void ExitGame();

  private:
    void Move(engine::NavAction key);
    void SelectDefault();
    void PlacePointer();
    void ShowPointer(bool on);
    bool TakeOverFromHidden();
    void RunKeyEvent(const ButtonInfo& info);

    std::vector<ButtonInfo> buttonInfos;
    engine::Ref<engine::UiButton> backButton;
    engine::Ref<engine::SceneObject> arrowOBj;
    bool overlay = false;
    // The back key asks for the double-back exit (the title screen, which has no way back).
    bool exitOnBack = false;
    bool isMenu = true;
    int now = -1;  // index of the current entry
    bool registered = false;
};

}  // namespace Vantry
