#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/di/roles.h"
#include "engine/math/vec3.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resource_ref.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/course/level.h"

namespace engine {
class ComponentRegistry;
class Resources;
class Scene;
}  // namespace engine

namespace Vantry {

class Ball;

// Lays out the endless course: every segment template is copied into the scene once, switched
// off, into a pool of holes and a pool of joining strips; the chain is built to the right of the
// first hole, hole and strip in turn, each segment joined edge to edge to the one before it and
// kept only where it fits the camera's vertical view. Segments are switched off when left far
// behind and drawn again later; nothing is created or destroyed while playing.
//
// A wide view holds more segments at once: the chain is laid at least one view width past the
// current hole, the camera asks for strips to the left of a new run's first hole until its view
// is covered, and the pools can hold several copies of each template so that the kind of
// segment a height calls for is still free while another copy of it is in use.
class LevelsManager final : public engine::Initializable, public engine::Tickable {
  public:
    class SceneObjSettings {
      public:
        engine::Transform* AllLevels() const { return transformOf(allLevels); }
        engine::Transform* PointToDown() const { return transformOf(pointToDown); }
        bool IsLevelTest() const { return isLevelTest; }
        engine::Transform* TestLevel() const { return transformOf(testLevel); }

        template <class V>
        void visitFields(V& v) {
            v.field("allLevels", allLevels);
            v.field("pointToDown", pointToDown);
            v.field("isLevelTest", isLevelTest);
            v.field("testLevel", testLevel);
        }

      private:
        static engine::Transform* transformOf(const engine::Ref<engine::SceneObject>& ref) {
            engine::SceneObject* obj = ref.get();
            return obj ? &obj->transform() : nullptr;
        }

        engine::Ref<engine::SceneObject> allLevels;
        engine::Ref<engine::SceneObject> pointToDown;
        bool isLevelTest = false;
        engine::Ref<engine::SceneObject> testLevel;
    };

    class Settings {
      public:
        // The tutorial hole's template (a prefab under "Levels").
        const std::shared_ptr<engine::Prefab>& TutorialLevel() const { return tutorialLevel.get(); }
        // The name its copy carries; "" when no template is named.
        std::string TutorialLevelName() const;
        bool UseTutLvlInGame() const { return useInGame; }
        float DistInactive() const { return distInactive; }
        // Copies of each template in the pools (at least 1).
        int Copies() const { return copies; }

        template <class V>
        void visitFields(V& v) {
            v.field("tutorialLevel", tutorialLevel);
            v.field("useInGame", useInGame);
            v.field("distInactive", distInactive);
            v.field("copies", copies);
        }

      private:
        engine::ResourceRef<engine::Prefab> tutorialLevel;
        bool useInGame = false;
        float distInactive = 0.0f;
        int copies = 1;
    };

    using LevelPtr = std::shared_ptr<Level>;

    // Filled by the container after construction; only the ball's depth is read.
    std::shared_ptr<Ball> ball;

    // Segments are copied into `scene` from templates in `resources`, their component types
    // looked up in `components`.
    LevelsManager(std::shared_ptr<Settings> settings, std::shared_ptr<SceneObjSettings> scSettings,
                  std::shared_ptr<engine::Scene> scene,
                  std::shared_ptr<engine::Resources> resources,
                  std::shared_ptr<engine::ComponentRegistry> components);

    void Initialize() override;
    void Tick() override {}

    const LevelPtr& CurrentLevel() const { return currLvl; }
    // The current hole's tee.
    engine::Vec3 CurrentCheckPoint() const;
    bool IsLevelTest() const { return scSettings->IsLevelTest(); }
    engine::Transform* TestLevel() const { return scSettings->TestLevel(); }
    int CoinMin() const { return CoinMin_; }
    void SetCoinMin(int value) { CoinMin_ = value; }
    int CoinMax() const { return CoinMax_; }
    void SetCoinMax(int value) { CoinMax_ = value; }

    // A fresh coin value for every hole in use.
    void CoinsSetUp();
    // Makes the nearest hole to the right current; extends the chain when at most one hole
    // remains ahead (and, for a wide view, until it reaches a view width past the new hole) and
    // switches off segments far behind the camera.
    void LevelNext();
    // Re-arms a segment: coins back on (when asked) and the flag up.
    void RestartLevel(const LevelPtr& level, bool isReActiveCoin);
    // Clears the course and lays a fresh chain for a new run.
    void RestartNewGame();
    // Lays strips to the left of the run's left-most segment until the camera's view, where it
    // stands now, is covered to its left edge. The camera calls it once it frames a new run.
    void CoverViewLeft();
    // Lays what a view that has widened since (a resized window) needs where the camera stands
    // now: the chain one view width past the current hole, and strips to the left of the run's
    // left-most segment while it is still in use.
    void CoverView();

    // The pools, in load order, and the last segment of the chain.
    const std::vector<LevelPtr>& PlayLevels() const { return playLvls; }
    const std::vector<LevelPtr>& BtwLevels() const { return btwLvls; }
    const LevelPtr& LastActive() const { return lvlLastActive; }
    // The left-most segment laid for this run (the strip left of the first hole, or one further
    // left that CoverViewLeft added).
    const LevelPtr& FirstActive() const { return lvlFirstActive; }
    const LevelPtr& TutorialCopy() const { return lvlTutorial; }

    // The copy of a template is named by the last part of its resource name.
    static std::string TemplateName(const engine::Prefab& prefab);

  private:
    std::vector<LevelPtr> NewLvls(bool isFirstLvl);
    void Match(const Level& lvlStatic, Level& lvldAdj) const;
    void CheckLevelActual(Level& lvl) const;
    LevelPtr FindProperLvl(const LevelPtr& lvlBfr, Level::LevelTypes lvlNeededType);
    std::vector<LevelPtr>& LevelsSpawn(
        const std::vector<std::shared_ptr<engine::Prefab>>& templates, std::vector<LevelPtr>& list,
        engine::SceneObject& parent, Level::LevelTypes type);
    LevelPtr LevelSpawn(const engine::Prefab& tmpl, engine::SceneObject& parent,
                        Level::LevelTypes type) const;
    LevelPtr LevelSpawn(const engine::SceneObject& tmpl, engine::SceneObject& parent,
                        Level::LevelTypes type) const;
    LevelPtr FindNonActive(Level::LevelTypes type) const;
    // A free strip joined to the left of `lvlAftr` whose top and left end stay inside the view.
    LevelPtr FindLeftStrip(const LevelPtr& lvlAftr);
    // Appends hole-and-strip batches until the chain reaches one view width past `from`'s root:
    // wherever the camera frames a hole, its view then ends inside the chain. Nothing to do for
    // a view no wider than the shortest hole, strip, hole and strip.
    void ExtendChainPast(const Level& from);
    void SetCoinsValue(Level& lvl, int coinValue) const;

    void InitializeTest();
    void InitializeNormal();
    LevelPtr placeCopy(std::shared_ptr<engine::SceneObject> copy, engine::SceneObject& parent,
                       Level::LevelTypes type) const;
    engine::SceneObject& makeHolder(const char* name) const;
    bool FitsView(const Level& lvl) const;
    // Moves the segment vertically so that its bottom marker lies on the view's bottom edge.
    void PutOnViewBottom(Level& lvl) const;
    float BallDepth() const;
    // Only their y is used: the bottom and top edges of the view.
    engine::Vec3 RBCamPos() const;
    engine::Vec3 RTCamPos() const;
    float CameraX() const;
    float ViewWidth() const;
    // The shortest distance from one joining point to the other among the pool's segments.
    static float NarrowestWidth(const std::vector<LevelPtr>& pool);

    std::vector<LevelPtr> btwLvls;
    std::vector<LevelPtr> playLvls;
    LevelPtr currLvl;
    LevelPtr lvlLastActive;
    LevelPtr lvlFirstActive;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<engine::Resources> resources;
    std::shared_ptr<engine::ComponentRegistry> components;
    LevelPtr lvlTutorial;
    LevelPtr lvlTest;
    int CoinMin_ = 0;
    int CoinMax_ = 0;
    int recursSaver = 0;
    // The least the chain reaches past the current hole's root: two of the narrowest hole and
    // strip.
    float shortestTwoPairs = 0.0f;
};

}  // namespace Vantry
