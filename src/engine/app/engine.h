#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/command_hooks.h"
#include "engine/loop/frame_loop.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_system.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

class AutoplayHand;
class ReportWriter;

// Everything the game runs on, owned in one place and torn down in reverse: the scene, the
// runners for routines and tweens, the frame loop, physics, drawing and the interface,
// resources, the preference store, the component types prefab files may name, and the hooks
// that scripts and reports use. Making an Engine registers every engine component type and
// resource loader, steps physics in the loop's physics stage and routes the pointer to the
// interface at the end of its input stage.
class Engine {
  public:
    Engine(std::filesystem::path resourcesRoot, PrefStore prefs);
    // The game's data from that source (an asset index, say) rather than the disk.
    Engine(std::shared_ptr<const AssetSource> resources, PrefStore prefs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return scene_; }
    const Scene& scene() const { return scene_; }
    RoutineRunner& routines() { return routines_; }
    const RoutineRunner& routines() const { return routines_; }
    TweenRunner& tweens() { return tweens_; }
    const TweenRunner& tweens() const { return tweens_; }
    FrameLoop& loop() { return loop_; }
    Resources& resources() { return resources_; }
    PrefStore& prefs() { return prefs_; }
    const PrefStore& prefs() const { return prefs_; }
    ComponentRegistry& components() { return components_; }
    CommandHooks& commands() { return commands_; }
    PhysicsWorld& physics() { return physics_; }
    RenderSystem& render() { return render_; }
    UiEvents& uiEvents() { return uiEvents_; }
    // Draws the world and, over it, the interface, into the current render device.
    void draw();
    // What the loop's input stage does before the interface sees the pointer (the app records
    // the frame's input there).
    void setInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }

    // Contributors to the run report: each writes its sections into the report's top-level
    // object (engine/app/report_writer.h), in the order added, whenever a report is made.
    using ReportSection = std::function<void(ReportWriter&)>;
    void addReportSection(ReportSection section) { reportSections_.push_back(std::move(section)); }
    const std::vector<ReportSection>& reportSections() const { return reportSections_; }

    // Asks the application to end the run after the current frame: the loop stops, and the
    // run's end work (report, screenshot, statistics) and the game's stop follow as at any
    // other end.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Choices of the command line that only the game reads ("control" -> "pull"), set by the
    // application before the game starts. nullptr when not given.
    void setLaunchOption(std::string name, std::string value) {
        launchOptions_[std::move(name)] = std::move(value);
    }
    const std::string* launchOption(std::string_view name) const {
        auto it = launchOptions_.find(name);
        return it == launchOptions_.end() ? nullptr : &it->second;
    }

    // The autoplay's hand when the run plays itself (--autoplay), else nullptr; set by the
    // application before the game starts, which gives it a brain.
    void setAutoplay(AutoplayHand* hand) { autoplay_ = hand; }
    AutoplayHand* autoplay() const { return autoplay_; }

  private:
    // Every engine alive, oldest first; the newest one answers the global resource lookups.
    static std::vector<Engine*>& liveEngines();
    // Points the global resource lookups (Resources::current, the material, clip and
    // animation resolvers) at this engine.
    void bindResourceLookups();

    // Declaration order is teardown order in reverse: the scene goes before the runners whose
    // routines and tweens point into it.
    PrefStore prefs_;
    Resources resources_;
    ComponentRegistry components_;
    CommandHooks commands_;
    RoutineRunner routines_;
    TweenRunner tweens_;
    PhysicsWorld physics_;
    RenderSystem render_;
    UiEvents uiEvents_;
    UiRenderer uiRenderer_;
    Scene scene_;
    FrameLoop loop_;
    std::vector<ReportSection> reportSections_;
    std::map<std::string, std::string, std::less<>> launchOptions_;
    bool quitRequested_ = false;
    AutoplayHand* autoplay_ = nullptr;
    std::function<void()> inputHook_;
};

}  // namespace engine
