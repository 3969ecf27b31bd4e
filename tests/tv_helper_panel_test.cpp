// The remote's helper on a small authored panel: key events in place of a move, a panel
// without a pointer, the overlay above another panel, and bad entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/nav_input.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/prefab.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_components.h"
#include "game/menus/menu_event.h"
#include "game/services/tv_helper.h"

namespace {

using engine::Input;
using engine::Key;
using engine::Log;
using Vantry::MenuEvent;
using Vantry::TVHelper;

// Two panels on one canvas: "Panel" with Left and Right buttons 300 apart and a pointer, and
// "Overlay" (switched off) with one close button, stacked over it while shown.
std::string panelText(const std::string& leftKeyEvent, const std::string& rightKeyEvent,
                      bool pointer) {
    // Each button gets a name, used by find() paths such as "Panel/Left", and an id, used by the
    // {"ref": ...} entries of the helper. The two differ only in case here, so mixing them up
    // breaks either the lookup or the reference.
    auto button = [](const char* name, const char* id, int x) {
        return std::string(R"({"name": ")") + name + R"(", "id": ")" + id +
               R"(", "components": [{"type": "UiRect", "anchoredPosition": [)" +
               std::to_string(x) + R"(, 0], "sizeDelta": [100, 80]}, {"type": "UiButton"}]})";
    };
    // The key event arguments are pasted between brackets, so an empty string gives an empty list
    // and a name has to bring its own JSON quotes. Without a pointer the whole "arrowOBj" entry is
    // left out, not set to null.
    return std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "TVHelper", "backButton": {"ref": "right"},)") +
           (pointer ? R"("arrowOBj": {"ref": "pointer"},)" : "") + R"(
          "buttonInfos": [
            {"button": {"ref": "left"}, "isDef": true, "keyEvent": [)" + leftKeyEvent + R"(]},
            {"button": {"ref": "right"}, "keyEvent": [)" + rightKeyEvent + R"(]}]}],
       "children": [)" + button("Left", "left", -150) + ", " + button("Right", "right", 150) +
           R"(, {"name": "Pointer", "id": "pointer", "active": false,
                 "components": [{"type": "UiRect"}]}]},
      {"name": "Overlay", "active": false, "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "TVHelper", "overlay": true, "backButton": {"ref": "close"},
          "arrowOBj": {"ref": "overlayPointer"},
          "buttonInfos": [{"button": {"ref": "close"}, "isDef": true}]}],
       "children": [)" + button("Close", "close", 0) + R"(,
         {"name": "Pointer", "id": "overlayPointer", "active": false,
          "components": [{"type": "UiRect"}]}]}]})";
}

// Input, TVHelper and MenuEvent keep static state, so it is reset before and after each test.
// Tests call build() first, then drive the panel with key() and read the result from clicks_ and
// helper().
class TVHelperPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Input::reset();
        TVHelper::Reset();
        MenuEvent::Reset();
        engine::registerUiComponents(registry_);
        // Has to come before build(), because instantiate() makes the components from the type
        // names in the text.
        registry_.add<TVHelper>(TVHelper::kTypeName);
    }
    void TearDown() override {
        scene_.clear();
        TVHelper::Reset();
        MenuEvent::Reset();
        Input::reset();
        Log::clear();
        Log::setEcho(true);
    }
    void build(const std::string& text) {
        auto prefab = engine::Prefab::parse("Nav", text);
        ASSERT_NE(prefab, nullptr);
        root_ = prefab->instantiate(registry_);
        ASSERT_NE(root_, nullptr);
        scene_.add(root_);
        // One frame without a key lets the components update before a test presses anything.
        frame();
        for (const char* path : {"Panel/Left", "Panel/Right", "Overlay/Close"}) {
            // Keeps what follows the slash: in "Panel/Left" it stands at 5, so substr(6) gives
            // "Left". Clicks are appended to clicks_, which therefore shows their order as well.
            const std::string name = std::string(path).substr(std::string(path).find('/') + 1);
            root_->find(path)->getComponent<engine::UiButton>()->onClick.add(
                this, 0, [this, name] { clicks_ += name; });
        }
    }
    // Key::Count stands for no key. The order matters: beginFrame() opens the frame, the key
    // changes within it, NavInput reads it, and then the scene update lets the helpers act on it.
    void frame(Key k = Key::Count, bool down = false) {
        Input::beginFrame();
        if (k != Key::Count)
            Input::setKey(k, down);
        engine::NavInput::update(1.0f / 60.0f);
        scene_.update(1.0f / 60.0f);
    }
    // Press and release take a frame each, so a second call with the same key counts as a new
    // press.
    void key(Key k) {
        frame(k, true);
        frame(k, false);
    }
    TVHelper& helper(const char* panel) {
        return *root_->find(panel)->getComponent<TVHelper>();
    }

    engine::ComponentRegistry registry_;
    engine::Scene scene_;
    std::shared_ptr<engine::SceneObject> root_;
    std::string clicks_;
};

// Left is the default button, so its own key event list decides what the Right arrow does.
TEST_F(TVHelperPanel, AKeyEventRunsInPlaceOfTheMove) {
    int no = 0;
    MenuEvent::OnRateUsNo.add(this, 0, [&no] { ++no; });
    build(panelText(R"("MenuEvent.BtnRateUsNo")", R"("TVHelper.DefEvnet")", true));
    EXPECT_TRUE(Log::errors().empty());
    key(Key::Right);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(helper("Panel").CurrentPath(), "Left") << "the relay ran instead of the move";
    // Return clicks the current button, so "Left" confirms a second way that the pointer stayed.
    key(Key::Return);
    EXPECT_EQ(clicks_, "Left");
}

// Left has an empty list and moves by the plain arrow; Right moves back through the named default
// event. Both ways must end in the same kind of move.
TEST_F(TVHelperPanel, TheDefaultMoveAsAKeyEventMovesThePointer) {
    build(panelText("", R"("TVHelper.DefEvnet")", true));
    key(Key::Right);
    ASSERT_EQ(helper("Panel").CurrentPath(), "Right");
    key(Key::Left);
    EXPECT_EQ(helper("Panel").CurrentPath(), "Left");
    EXPECT_TRUE(helper("Panel").PointerShown());
}

TEST_F(TVHelperPanel, AnUnknownKeyEventIsOneErrorLineAndTheArrowMoves) {
    build(panelText(R"("MenuEvent.NoSuchRelay")", "", true));
    // The bad entry is reported while the panel is built, before any key. The size is asserted
    // first because the next lines index into the list.
    ASSERT_EQ(Log::errors().size(), 1u);
    EXPECT_NE(Log::errors()[0].find("MenuEvent.NoSuchRelay"), std::string::npos);
    EXPECT_NE(Log::errors()[0].find("Panel"), std::string::npos);
    key(Key::Right);
    EXPECT_EQ(helper("Panel").CurrentPath(), "Right");
}

// Arrow and Return do nothing here, while S still clicks the button given as backButton, which is
// Right.
TEST_F(TVHelperPanel, WithoutAPointerOnlyTheBackKeyWorks) {
    build(panelText("", "", false));
    key(Key::Right);
    key(Key::Return);
    EXPECT_EQ(clicks_, "");
    EXPECT_EQ(helper("Panel").CurrentPath(), "Left");
    EXPECT_FALSE(helper("Panel").PointerShown());
    key(Key::S);
    EXPECT_EQ(clicks_, "Right");
}

TEST_F(TVHelperPanel, TheOverlayTakesTheKeysFromThePanelBeneathUntilItCloses) {
    build(panelText("", "", true));
    root_->find("Overlay")->setActive(true);
    // The helpers notice the overlay during an update, so a frame has to pass before the checks.
    frame();
    EXPECT_FALSE(helper("Panel").PointerShown());
    EXPECT_TRUE(helper("Overlay").PointerShown());
    EXPECT_EQ(TVHelper::Navigating(), &helper("Overlay"));
    key(Key::Right);
    key(Key::Escape);
    EXPECT_EQ(clicks_, "Close") << "the panel beneath neither moved nor took the back key";
    EXPECT_EQ(helper("Panel").CurrentPath(), "Left");
    // The click on Close is only recorded, so the test switches the overlay off itself.
    root_->find("Overlay")->setActive(false);
    frame();
    EXPECT_EQ(TVHelper::Navigating(), &helper("Panel"));
    EXPECT_TRUE(helper("Panel").PointerShown());
    key(Key::Escape);
    // The same Escape now clicks the panel's own back button, adding "Right" to the earlier
    // "Close".
    EXPECT_EQ(clicks_, "CloseRight");
}

}  // namespace
