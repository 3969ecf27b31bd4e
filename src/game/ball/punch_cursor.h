#pragma once

#include <memory>
#include <vector>

#include "engine/di/extra_args.h"
#include "engine/di/roles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/ball/punch_states.h"

namespace Vantry {

class PunchState;
class PunchStateFactory;

// The dotted arrow of the rotate-and-power shot: it swings between two angles, then its dots
// light up and down like a gauge while the strike is held. The flight launches the ball from
// the ball towards the last dot with a strength of PowerCoeff steps.
class PunchCursor final : public engine::Initializable, public engine::Tickable {
  public:
    class SceneObjSettings {
      public:
        SceneObjSettings() = default;
        explicit SceneObjSettings(engine::Ref<engine::SceneObject> arrow)
            : punchDirHolder(std::move(arrow)) {}

        // The arrow object; its first child holds the dots, the last dot being the tip.
        engine::Transform* PunchDirHolder() const;

        template <class V>
        void visitFields(V& v) {
            v.field("punchDirHolder", punchDirHolder);
        }

      private:
        engine::Ref<engine::SceneObject> punchDirHolder;
    };

    class Settings {
      public:
        Settings() = default;
        explicit Settings(float opacity) : dotOpacity(opacity) {}

        // The alpha of a dot that is not lit.
        float DotOpacity() const { return dotOpacity; }

        template <class V>
        void visitFields(V& v) {
            v.field("dotOpacity", dotOpacity);
        }

      private:
        float dotOpacity = 0.0f;
    };

    PunchCursor(std::shared_ptr<SceneObjSettings> scSettings, std::shared_ptr<Settings> settings,
                std::shared_ptr<PunchStateFactory> stateFactory);
    ~PunchCursor() override;
    PunchCursor(const PunchCursor&) = delete;
    PunchCursor& operator=(const PunchCursor&) = delete;

    // Collects the dots in child order and hides the arrow.
    void Initialize() override;
    // The current state's Update.
    void Tick() override;
    // Stops the current state and starts a fresh one; the arguments are not used. A value
    // outside PunchStates throws std::invalid_argument and leaves the cursor as it was.
    void ChangeState(PunchStates state, engine::ExtraArgs constructorArgs = {});

    PunchStates CurrentState() const { return currentState; }
    const std::shared_ptr<PunchState>& State() const { return state; }
    // The dots' sprite renderers, in child order.
    const std::vector<engine::Ref<engine::SpriteRenderer>>& CursorDots() const {
        return cursorDots;
    }
    // The arrow's tip; nullptr when the arrow has no dots.
    engine::Transform* LastCursotDot() const;
    engine::Transform* PunchDirHolder() const { return scSettings->PunchDirHolder(); }
    float DotOpacity() const { return settings->DotOpacity(); }

    // The power step of the coming shot: 1 .. number of dots once the gauge has run, 0 before.
    int PowerCoeff() const { return powerCoeff; }
    void SetPowerCoeff(int value) { powerCoeff = value; }

  private:
    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<PunchStateFactory> stateFactory;
    std::shared_ptr<PunchState> state;
    PunchStates currentState = PunchStates::NotShown;
    std::vector<engine::Ref<engine::SpriteRenderer>> cursorDots;
    engine::Ref<engine::SceneObject> lastCursorDot;
    int powerCoeff = 0;
};

}  // namespace Vantry
