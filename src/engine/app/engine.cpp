/*
 * Builds the engine around its members and keeps the process-wide resource lookups pointed at a
 * living one. The constructor registers loaders and component types, joins the list of live
 * engines, takes over the lookups, and only then hooks input, physics and the interface overlay
 * into the loop and the renderer. The destructor empties the runners and the scene while the other
 * members still exist, then hands the lookups to the newest remaining engine or clears them.
 */
#include "engine/app/engine.h"

#include "engine/resources/file_asset_source.h"

#include <algorithm>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/sprite_animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/nav_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_loaders.h"
#include "engine/ui/ui_components.h"

namespace engine {
namespace {

// The strings are the names prefab files use for components, so changing one breaks the files that
// name it.
void registerComponentTypes(ComponentRegistry& registry) {
    registerRenderComponents(registry);
    registerUiComponents(registry);
    registry.add<Rigidbody>("Rigidbody");
    registry.add<CircleCollider>("CircleCollider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<PolygonCollider>("PolygonCollider");
    registry.add<EdgeCollider>("EdgeCollider");
    registry.add<AudioSource>("AudioSource");
    registry.add<Animator>("Animator");
    registry.add<SpriteAnimation>("SpriteAnimation");
}

void registerLoaders(Resources& resources) {
    registerRenderLoaders(resources);
    resources.registerLoader("physmat", loadPhysicsMaterial);
    resources.registerLoader("wav", loadAudioClip);
    resources.registerLoader("ogg", loadAudioClip);
}

}  // namespace

Engine::Engine(std::filesystem::path resourcesRoot, PrefStore prefs)
    : Engine(std::make_shared<FileAssetSource>(std::move(resourcesRoot)), std::move(prefs)) {}

// The lambdas set below capture this. That holds because an Engine can be neither copied nor
// moved, so its address lasts as long as the members storing them.
Engine::Engine(std::shared_ptr<const AssetSource> resources, PrefStore prefs)
    : prefs_(std::move(prefs)),
      resources_(std::move(resources)),
      loop_(scene_, routines_, tweens_) {
    registerLoaders(resources_);
    registerComponentTypes(components_);
    liveEngines().push_back(this);
    bindResourceLookups();

    loop_.stages().input = [this] {
        // The order matters: navigation is brought up to date first, the application's hook then
        // sees the frame's input, and the interface handles the pointer last.
        NavInput::update(Time::clock().delta);
        if (inputHook_)
            inputHook_();
        uiEvents_.update(Time::clock().delta);
    };
    loop_.stages().physicsStep = [this](float dt) { physics_.step(dt); };
    render_.setOverlay([this](DrawBatch& batch) { uiRenderer_.draw(batch); });
}

Engine::~Engine() {
    // Routines and tweens first: their frames may hold objects of the scene.
    routines_.stopAll();
    tweens_.killAll();
    scene_.clear();
    // Engines need not end in the reverse order of their start (a test may replace one by a
    // new one): the lookups go to the newest engine still alive, never to one that has ended.
    std::vector<Engine*>& live = liveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The resolvers capture this engine, so leaving them set would have later lookups call into a
    // destroyed object.
    if (live.empty()) {
        Resources::setCurrent(nullptr);
        PhysicsMaterial::resolver = nullptr;
        AudioSource::setClipResolver(nullptr);
        SpriteAnimation::setResources(nullptr);
    } else {
        // With engines A then B alive, ending B gives the lookups back to A; ending A instead
        // merely binds B again, which changes nothing.
        live.back()->bindResourceLookups();
    }
}

std::vector<Engine*>& Engine::liveEngines() {
    // Made on the first call, so it needs no initialization order between source files. The
    // pointers own nothing.
    static std::vector<Engine*> live;
    return live;
}

// Overwrites whatever was bound before and keeps no record of it; the destructor finds the next
// owner through liveEngines().
void Engine::bindResourceLookups() {
    Resources::setCurrent(&resources_);
    // Components made from prefab files name their materials and clips; these look them up.
    PhysicsMaterial::resolver = [this](const std::string& name) {
        return resources_.load<PhysicsMaterial>(name);
    };
    AudioSource::setClipResolver(
        [this](const std::string& name) { return resources_.load<AudioClip>(name); });
    SpriteAnimation::setResources(&resources_);
}

void Engine::draw() {
    render_.draw(scene_);
}

}  // namespace engine
