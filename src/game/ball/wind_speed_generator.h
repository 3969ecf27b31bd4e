#pragma once

#include <memory>
#include <vector>

#include "engine/di/roles.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resource_ref.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {
class ComponentRegistry;
}

namespace Vantry {

class AsyncProcessor;

// Rolls a random wind per hole, offers it to a pull throw as a velocity addend and shows it as
// a flock of streaks drifting across the screen with it. The streaks are made once, here, and
// recycled after every drift.
class WindSpeedGenerator final : public engine::Tickable {
  public:
    class Settings {
      public:
        float WindFreq() const { return windFreq; }
        int MinSpeed() const { return minSpeed; }
        int MaxSpeed() const { return maxSpeed; }
        float WindCoef() const { return windCoef; }
        int QtyWindsParts() const { return qtyWindsParts; }
        float StepWind() const { return stepWind; }
        float SpeedWindParts() const { return speedWindParts; }
        float DuratMin() const { return duratMin; }
        float DuratMax() const { return duratMax; }
        // The template of one streak: a prefab with a SpriteRenderer and a TrailRenderer.
        const std::shared_ptr<engine::Prefab>& WindPartTemplate() const {
            return windPartTemplate.get();
        }
        float YMinPos() const { return yMinPos; }
        float YMaxPos() const { return yMaxPos; }
        float XMinPos() const { return xMinPos; }
        float XMaxPos() const { return xMaxPos; }
        float ZPos() const { return zPos; }

        template <class V>
        void visitFields(V& v) {
            v.field("windFreq", windFreq);
            v.field("minSpeed", minSpeed);
            v.field("maxSpeed", maxSpeed);
            v.field("windCoef", windCoef);
            v.field("qtyWindsParts", qtyWindsParts);
            v.field("stepWind", stepWind);
            v.field("speedWindParts", speedWindParts);
            v.field("duratMin", duratMin);
            v.field("duratMax", duratMax);
            v.field("windPartTemplate", windPartTemplate);
            v.field("yMinPos", yMinPos);
            v.field("yMaxPos", yMaxPos);
            v.field("xMinPos", xMinPos);
            v.field("xMaxPos", xMaxPos);
            v.field("zPos", zPos);
        }

      private:
        float windFreq = 0.4f;
        int minSpeed = -17;
        int maxSpeed = 17;
        float windCoef = 1.5f;
        int qtyWindsParts = 13;
        float stepWind = 0.1f;
        float speedWindParts = 4.0f;
        float duratMin = 1.0f;
        float duratMax = 1.5f;
        engine::ResourceRef<engine::Prefab> windPartTemplate;
        float yMinPos = -5.0f;
        float yMaxPos = 7.0f;
        float xMinPos = -10.0f;
        float xMaxPos = 10.0f;
        float zPos = -10.0f;
    };

    class SceneSettings {
      public:
        SceneSettings() = default;
        explicit SceneSettings(engine::Ref<engine::SceneObject> holder)
            : windParticlesHolder(std::move(holder)) {}

        // The parent of every streak; shown while there is wind.
        engine::Transform* WindParticlesHolder() const;

        template <class V>
        void visitFields(V& v) {
            v.field("windParticlesHolder", windParticlesHolder);
        }

      private:
        engine::Ref<engine::SceneObject> windParticlesHolder;
    };

    class WindParticle;

    // Makes qtyWindsParts streaks from the template (its component types looked up in
    // `components`) under the holder and hides the holder.
    WindSpeedGenerator(std::shared_ptr<Settings> settings,
                       std::shared_ptr<SceneSettings> scSettings,
                       std::shared_ptr<AsyncProcessor> async,
                       std::shared_ptr<engine::ComponentRegistry> components);
    ~WindSpeedGenerator() override;
    WindSpeedGenerator(const WindSpeedGenerator&) = delete;
    WindSpeedGenerator& operator=(const WindSpeedGenerator&) = delete;

    // A new wind for the hole: none with probability 1 - windFreq, else a speed from minSpeed
    // (included) to maxSpeed (excluded) other than 0, with the streaks shown around the camera.
    void GenerateWindSpeed();
    void StopWind();
    // Sets the hole's wind as a roll that gave `speed` would (the course solver plays every
    // speed the generator can roll); 0 is calm.
    void SetWindSpeed(int speed);
    // Every speed GenerateWindSpeed can leave, in increasing order: 0 (a calm hole) and each
    // speed from minSpeed to maxSpeed - 1 (minSpeed alone when maxSpeed is not above it).
    std::vector<int> RollableSpeeds() const;
    // Starts a new drift for every streak whose last one has ended.
    void Tick() override;

    // Metres per second, signed: positive pushes towards +x; 0 is no wind.
    int CurrWindSpeed() const { return currWindSpeed; }
    // What a pull throw gets added to both of its velocity components.
    float AddToVelocity() const { return settings->WindCoef() * static_cast<float>(currWindSpeed); }
    const std::vector<std::shared_ptr<WindParticle>>& WindParts() const { return windParts; }

  private:
    void SetHolderActive(bool on) const;
    // Shows the streaks around the camera, drifting with the current (non-zero) speed.
    void ShowWind();

    int currWindSpeed = 0;
    int speedSign = 1;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneSettings> scSettings;
    std::shared_ptr<AsyncProcessor> async;
    engine::Ref<engine::SceneObject> camera;
    std::vector<std::shared_ptr<WindParticle>> windParts;
};

}  // namespace Vantry
