#pragma once

#include <memory>
#include <string>

#include "engine/di/roles.h"
#include "game/services/toast.h"

namespace engine {
class Scene;
class SceneObject;
class UiRect;
class UiText;
}  // namespace engine

namespace Vantry {

// The toast on desktop: the text on the game's banner near the bottom of the screen (a
// larger banner, two lines, for a long text such as a path), over
// every panel (a canvas of its own, drawn last), for Toast::kShortSeconds of game time. A new
// toast replaces the one up and starts its time again. The canvas keeps the interface's
// 960 x 640 reference area whole like the menus' canvas, so the toast grows with the screen
// and stays readable from across a room at 1920 x 1080.
//
// Initialize builds it (hidden) and makes it the current toast; Dispose takes both away.
class ToastOverlay final : public Toast,
                           public engine::Initializable,
                           public engine::Tickable,
                           public engine::Disposable,
                           public std::enable_shared_from_this<ToastOverlay> {
  public:
    static inline const std::string kObjectName = "ToastOverlay";
    // Above the menus' canvas (sort order 0).
    static constexpr int kSortOrder = 100;
    static constexpr int kFontSize = 28;

    explicit ToastOverlay(std::shared_ptr<engine::Scene> scene) : scene_(std::move(scene)) {}

    void Initialize() override;
    void Tick() override;
    void Dispose() override;
    void Show(const std::string& text) override;

    // The text up now; empty when no toast is shown.
    const std::string& ShownText() const;
    // The banner's object (its text is a child), for tests.
    engine::SceneObject* Banner() const { return banner_.get(); }

  private:
    void Hide();

    std::shared_ptr<engine::Scene> scene_;
    std::shared_ptr<engine::SceneObject> root_;
    std::shared_ptr<engine::SceneObject> banner_;
    std::shared_ptr<engine::UiRect> bannerRect_;
    std::shared_ptr<engine::UiRect> textRect_;
    std::shared_ptr<engine::UiText> text_;
    float remaining_ = 0.0f;
    bool shown_ = false;
};

}  // namespace Vantry
