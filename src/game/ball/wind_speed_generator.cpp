/*
 * Draws one wind speed per roll and shows it through a holder object that parents a fixed set of
 * streaks. The constructor makes the streaks and hides the holder; from then on GenerateWindSpeed
 * or SetWindSpeed picks the speed, and ShowWind places the holder and scatters the streaks.
 * currWindSpeed is the state they share: while it is 0, Tick leaves the streaks alone, otherwise
 * it asks them to drift towards the side kept in speedSign.
 */
#include "game/ball/wind_speed_generator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/math/quat.h"
#include "engine/render/camera.h"
#include "engine/resources/component_registry.h"
#include "game/ball/wind_particle.h"
#include "game/flow/async_processor.h"
#include "game/util/extension_methods.h"
#include "game/util/tools.h"

namespace Vantry {
namespace {

// Redraws of a zero speed before the roll gives up.
constexpr int kMaxZeroRedraws = 11;

}  // namespace

// Resolves the reference on each call, so callers test for null each time instead of keeping the
// pointer.
engine::Transform* WindSpeedGenerator::SceneSettings::WindParticlesHolder() const {
    engine::SceneObject* holder = windParticlesHolder.get();
    return holder ? &holder->transform() : nullptr;
}

WindSpeedGenerator::WindSpeedGenerator(std::shared_ptr<Settings> settingsIn,
                                       std::shared_ptr<SceneSettings> scSettingsIn,
                                       std::shared_ptr<AsyncProcessor> asyncIn,
                                       std::shared_ptr<engine::ComponentRegistry> components)
    : settings(std::move(settingsIn)),
      scSettings(std::move(scSettingsIn)),
      async(std::move(asyncIn)) {
    speedSign = 1;
    if (engine::Camera* main = engine::Camera::main(); main && main->object())
        camera = main->object()->shared_from_this();
    else
        engine::Log::error(
            "WindSpeedGenerator: no main camera; the wind is shown where its holder is");

    engine::Transform* holder = scSettings->WindParticlesHolder();
    const std::shared_ptr<engine::Prefab>& windTemplate = settings->WindPartTemplate();
    if (!holder) {
        engine::Log::error("WindSpeedGenerator: windParticlesHolder is not set; no wind is shown");
        return;
    }
    if (!windTemplate || !components) {
        engine::Log::error("WindSpeedGenerator: windPartTemplate is not set; no wind is shown");
    } else {
        // A negative count would turn into a huge size_t in reserve, hence the clamp; the loop
        // then makes no streaks.
        const int count = settings->QtyWindsParts();
        windParts.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<engine::SceneObject> part = windTemplate->instantiate(*components);
            if (!part)
                break;
            // At the template's own position, unturned, then kept there in the world.
            part->transform().setLocalRotation(engine::Quat::identity());
            part->setParent(&holder->object(), true);
            // Has to follow setParent: keeping the world position rewrites the local one, which
            // would undo a z set earlier.
            ExtensionMethods::SetLocalPosZ(part->transform(), settings->ZPos());
            windParts.push_back(std::make_shared<WindParticle>(part, async, settings));
        }
    }
    SetHolderActive(false);
}

WindSpeedGenerator::~WindSpeedGenerator() = default;

void WindSpeedGenerator::GenerateWindSpeed() {
    // With windFreq 0.4, a draw of 0.7 leaves the hole calm and a draw of 0.3 goes on to roll a
    // speed.
    if (Tools::RandomFloat(0.0f, 1.0f) > settings->WindFreq()) {
        currWindSpeed = 0;
        SetHolderActive(false);
        return;
    }
    currWindSpeed = Tools::RandomInt(settings->MinSpeed(), settings->MaxSpeed());
    // Zero stands for calm, so it is drawn again. A range that holds nothing else, such as
    // minSpeed 0 and maxSpeed 1, would loop forever without the bound.
    for (int redraws = 0; currWindSpeed == 0; ++redraws) {
        if (redraws == kMaxZeroRedraws) {
            engine::Log::error("Infinite while cycle");
            break;
        }
        currWindSpeed = Tools::RandomInt(settings->MinSpeed(), settings->MaxSpeed());
    }
    engine::Log::info("currWindSpeed: " + std::to_string(currWindSpeed));
    ShowWind();
}

void WindSpeedGenerator::SetWindSpeed(int speed) {
    currWindSpeed = speed;
    if (speed == 0) {
        SetHolderActive(false);
        return;
    }
    ShowWind();
}

std::vector<int> WindSpeedGenerator::RollableSpeeds() const {
    std::vector<int> speeds;
    for (int speed = settings->MinSpeed(); speed < settings->MaxSpeed(); ++speed)
        speeds.push_back(speed);
    // An empty range still rolls its lowest speed.
    if (speeds.empty())
        speeds.push_back(settings->MinSpeed());
    // The list is sorted, so lower_bound finds where 0 is or belongs: 2, 3, 4 becomes 0, 2, 3, 4,
    // while -2, -1 gets its 0 at the end. A range across zero already has it and stays as it is.
    auto calm = std::lower_bound(speeds.begin(), speeds.end(), 0);
    if (calm == speeds.end() || *calm != 0)
        speeds.insert(calm, 0);
    return speeds;
}

void WindSpeedGenerator::ShowWind() {
    speedSign = currWindSpeed > 0 ? 1 : -1;
    SetHolderActive(true);
    engine::Transform* holder = scSettings->WindParticlesHolder();
    // Only x and y follow the camera. Without a camera the holder stays where it is, and the
    // streaks are still scattered.
    if (engine::SceneObject* view = camera.get(); view && holder)
        ExtensionMethods::SetPos2D(*holder, view->transform().position());
    for (const auto& part : windParts)
        part->SetToRndPos();
}

void WindSpeedGenerator::StopWind() {
    if (currWindSpeed == 0)
        return;
    currWindSpeed = 0;
    SetHolderActive(false);
}

void WindSpeedGenerator::Tick() {
    if (currWindSpeed == 0)
        return;
    // Each streak gets its own random duration, so the flock does not move in step.
    for (const auto& part : windParts)
        part->Move(Tools::RandomFloat(settings->DuratMin(), settings->DuratMax()), speedSign > 0);
}

void WindSpeedGenerator::SetHolderActive(bool on) const {
    if (engine::Transform* holder = scSettings->WindParticlesHolder())
        holder->object().setActive(on);
}

}  // namespace Vantry
