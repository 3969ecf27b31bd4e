/*
 * Builds an endless golf course out of pooled segments, holes and joining strips, and picks the
 * next hole to play. Initialize fills the two pools once, with every copy switched off; after that
 * a segment counts as free while it is inactive, and the searches draw free ones, move them so
 * their edge vertices meet the chain, and leave it to the caller to switch them on. Three shared
 * pointers describe the run: currLvl is the hole in play, lvlLastActive the right end that new
 * batches grow from, lvlFirstActive the left end that extra strips grow from. RestartNewGame must
 * clear and rebuild the chain before LevelNext or the view-covering methods have anything to
 * extend. In test mode a single level replaces the pools.
 */
#include "game/course/levels_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "game/ball/ball.h"
#include "game/services/prefs_center.h"
#include "game/util/tools.h"

namespace Vantry {
namespace {

// Not the final spacing. It puts a candidate provisionally to the right of its neighbour so that
// Match, which compares root x, joins the correct pair of edges; Match then sets the real
// position.
constexpr float kNextLevelOffsetX = 15.0f;
// The same provisional step to the left: it makes Match join the strip's right edge to the left
// edge of the segment already standing.
constexpr float kLeftStripOffsetX = 10.0f;
constexpr float kFlagDepthOverBall = 0.2f;
// The count is tested right after a redraw, so the 51st redraw ends the search whatever it drew.
constexpr int kMaxNonActiveRedraws = 51;
// Compared with a count that starts at 0, so the 32nd draw is the earliest that can turn a search
// for a hole into one for a strip.
constexpr int kDrawsBeforeStrip = 31;
// Shared by both kinds in one search: a switch to strips on the 32nd draw leaves them 29 random
// draws.
constexpr int kMaxProperDraws = 61;
// Tested with <=, so a counter at 0 permits four nested calls, at values 0, 1, 2 and 3.
constexpr int kMaxLevelNextRetries = 3;
// Each batch adds two holes, so a handful covers even the widest view; the bound only keeps a
// course that cannot go on (a failed search returns a segment already in use) from looping.
constexpr int kMaxChainBatches = 8;
// Bounds the strips added by one CoverViewLeft call; a later call can continue from the new left
// end.
constexpr int kMaxLeftStrips = 12;
constexpr int kMaxLeftDraws = 61;
// A strip left of the first hole keeps its left end this far above the view's bottom edge.
constexpr float kLeftGroundAboveBottom = 0.5f;

// The first free member of the pool that `joins` accepts, or null. Every member tried stays
// where `joins` put it, which is where any draw of it puts it.
template <class Joins>
LevelsManager::LevelPtr FirstFree(const std::vector<LevelsManager::LevelPtr>& pool, Joins& joins) {
    // The active test must come first, because `joins` moves its argument and would tear a segment
    // in use out of the chain.
    for (const LevelsManager::LevelPtr& level : pool)
        if (!level->IsActive() && joins(*level))
            return level;
    return nullptr;
}

// The pool must not be empty, since there would be no valid index; callers check this first. The
// returned reference points into the pool itself.
const LevelsManager::LevelPtr& randomMember(const std::vector<LevelsManager::LevelPtr>& pool) {
    return pool[static_cast<std::size_t>(Tools::RandomInt(0, static_cast<int>(pool.size())))];
}

// World position of the vertex where a left neighbour attaches. The index is unchecked, so CanJoin
// must hold; LevelsSpawn guarantees that for pool members.
engine::Vec3 leftJoin(const Level& lvl) {
    return lvl.FieldL()->transformPoint(lvl.MeshLVertices()[1]);
}

engine::Vec3 rightJoin(const Level& lvl) {
    return lvl.FieldR()->transformPoint(lvl.MeshRVertices()[0]);
}

}  // namespace

// Gives the name in the same trimmed form that LevelSpawn puts on the copies, so the two can be
// compared directly. Without a template the result is empty, which callers treat as having no
// tutorial.
std::string LevelsManager::Settings::TutorialLevelName() const {
    const std::shared_ptr<engine::Prefab>& tmpl = tutorialLevel.get();
    return tmpl ? TemplateName(*tmpl) : std::string();
}

// Keeps what follows the last slash: "Levels/Hole3" becomes "Hole3", and a name without a slash is
// returned whole.
std::string LevelsManager::TemplateName(const engine::Prefab& prefab) {
    const std::string& name = prefab.name();
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Stores the collaborators and does no scene work; the pools stay empty until Initialize runs.
LevelsManager::LevelsManager(std::shared_ptr<Settings> settings_,
                             std::shared_ptr<SceneObjSettings> scSettings_,
                             std::shared_ptr<engine::Scene> scene_,
                             std::shared_ptr<engine::Resources> resources_,
                             std::shared_ptr<engine::ComponentRegistry> components_)
    : settings(std::move(settings_)),
      scSettings(std::move(scSettings_)),
      scene(std::move(scene_)),
      resources(std::move(resources_)),
      components(std::move(components_)) {}

engine::Vec3 LevelsManager::CurrentCheckPoint() const {
    if (!currLvl) {
        engine::Log::error("CurrentLevel is NULL");
        return {};
    }
    return currLvl->BallPos();
}

void LevelsManager::Initialize() {
    if (scSettings->IsLevelTest())
        InitializeTest();
    else
        InitializeNormal();
}

void LevelsManager::InitializeTest() {
    engine::Transform* testLevel = scSettings->TestLevel();
    if (!testLevel) {
        engine::Log::error("TestLevel is null");
        return;
    }
    LevelPtr level;
    // A test level that is not active in the scene is cloned under the level holder; an active one
    // is wrapped and used in place.
    if (!scene->findActive(testLevel->object().name())) {
        engine::Transform* all = scSettings->AllLevels();
        engine::SceneObject& parent = all ? all->object() : makeHolder("AllLevels");
        level = LevelSpawn(testLevel->object(), parent, Level::LevelTypes::ForPlay);
    } else {
        level = std::make_shared<Level>(*testLevel, Level::LevelTypes::ForPlay);
    }
    currLvl = level;
    // Moved while a fresh clone is still switched off, so it appears at its final height.
    PutOnViewBottom(*level);
    level->SetActive(true);
    lvlTest = level;
    RestartLevel(lvlTest, true);
}

void LevelsManager::InitializeNormal() {
    engine::Transform* all = scSettings->AllLevels();
    if (!all)
        engine::Log::error("AllLevels is null: the level holders go to the top of the scene");
    else if (all->object().childCount() > 0)
        engine::Log::error("Please, remove unnecessary levels from 'AllLevels'");

    LevelsSpawn(resources->loadAll<engine::Prefab>("Levels"), playLvls, makeHolder("LevelsHolder"),
                Level::LevelTypes::ForPlay);
    const std::string tutorialName = settings->TutorialLevelName();
    // BallDepth reads the ball, so the ball has to be set before Initialize for the flags to line
    // up with it. With a ball at z = 1 every flag goes to z = 1.2.
    const float flagDepth = BallDepth() + kFlagDepthOverBall;
    for (const LevelPtr& level : playLvls) {
        RestartLevel(level, true);
        // With several copies of each template the first match becomes the tutorial level; the
        // other copies remain ordinary pool members.
        if (!lvlTutorial && !tutorialName.empty() && level->Name() == tutorialName)
            lvlTutorial = level;
        if (engine::BoxCollider* flag = level->Flag()) {
            engine::Transform& flagTrans = flag->transform();
            engine::Vec3 pos = flagTrans.position();
            flagTrans.setPosition({pos.x, pos.y, flagDepth});
        }
    }
    LevelsSpawn(resources->loadAll<engine::Prefab>("BtwLevels"), btwLvls,
                makeHolder("BtwLvlsHolder"), Level::LevelTypes::BetweenLevels);
    // A lower bound on the length of hole, strip, hole, strip, used by ExtendChainPast to skip its
    // work. Narrowest widths of 12 and 6 give 2 * (12 + 6) = 36. Both pools must be filled before
    // this point.
    shortestTwoPairs = 2.0f * (NarrowestWidth(playLvls) + NarrowestWidth(btwLvls));
    if (playLvls.empty())
        engine::Log::error("No play levels under 'Levels'");
    if (btwLvls.empty())
        engine::Log::error("No between levels under 'BtwLevels'");
    RestartLevel(lvlTutorial, true);
    RestartNewGame();
}

// The holder goes under AllLevels, or to the top of the scene when that is null.
engine::SceneObject& LevelsManager::makeHolder(const char* name) const {
    engine::Transform* all = scSettings->AllLevels();
    return *scene->createObject(name, all ? &all->object() : nullptr);
}

// Appends to `list` and returns that same list. A template that fails to instantiate or cannot
// join is abandoned at once, as its further copies come from the same source.
std::vector<LevelsManager::LevelPtr>& LevelsManager::LevelsSpawn(
    const std::vector<std::shared_ptr<engine::Prefab>>& templates, std::vector<LevelPtr>& list,
    engine::SceneObject& parent, Level::LevelTypes type) {
    const int copies = settings->Copies();
    if (copies < 1)
        engine::Log::error("LevelsManager: copies " + std::to_string(copies) +
                           " is below 1; each template is copied once");
    // Clamped like the loop below: 6 templates with 2 copies reserve 12 places, and a copy count
    // of 0 or less still reserves one per template.
    list.reserve(list.size() + templates.size() * static_cast<std::size_t>(std::max(copies, 1)));
    for (const auto& tmpl : templates) {
        for (int copy = 0; copy < std::max(copies, 1); ++copy) {
            LevelPtr level = LevelSpawn(*tmpl, parent, type);
            if (!level)
                break;
            // A segment without its joining points cannot be chained: it stays out of the pool.
            if (!level->CanJoin()) {
                engine::Log::error("Level " + level->Name() + " has no joining points; not used");
                break;
            }
            list.push_back(std::move(level));
        }
    }
    return list;
}

LevelsManager::LevelPtr LevelsManager::LevelSpawn(const engine::Prefab& tmpl,
                                                  engine::SceneObject& parent,
                                                  Level::LevelTypes type) const {
    std::shared_ptr<engine::SceneObject> copy = tmpl.instantiate(*components);
    if (!copy) {
        engine::Log::error("Level template " + tmpl.name() + " is not one object tree");
        return nullptr;
    }
    // The tutorial lookup and the tutorial filter in FindProperLvl compare this name with
    // TutorialLevelName, so both must use TemplateName.
    copy->setName(TemplateName(tmpl));
    return placeCopy(std::move(copy), parent, type);
}

LevelsManager::LevelPtr LevelsManager::LevelSpawn(const engine::SceneObject& tmpl,
                                                  engine::SceneObject& parent,
                                                  Level::LevelTypes type) const {
    std::shared_ptr<engine::SceneObject> copy = tmpl.clone(tmpl.name());
    const engine::Transform& from = tmpl.transform();
    // Takes over the template's world position and rotation before placeCopy changes the parent.
    copy->transform().setPosition(from.position());
    copy->transform().setRotation(from.rotation());
    return placeCopy(std::move(copy), parent, type);
}

LevelsManager::LevelPtr LevelsManager::placeCopy(std::shared_ptr<engine::SceneObject> copy,
                                                 engine::SceneObject& parent,
                                                 Level::LevelTypes type) const {
    // Switched off before it enters the scene, so its colliders never join the world here.
    copy->setActive(false);
    copy->setParent(&parent, true);
    engine::Vec3 local = copy->transform().localPosition();
    // Only the height is reset. The final height comes later, from PutOnViewBottom for an opening
    // hole or from Match for a joined segment.
    copy->transform().setLocalPosition({local.x, 0.0f, local.z});
    return std::make_shared<Level>(copy->transform(), type);
}

// Moves the whole of `lvldAdj` so that its joining vertex lands on the facing one of `lvlStatic`,
// which stays put. With the anchor at (6, -2) and the moving vertex at (9, 1) the shift is (-3,
// -3), so a root at x = 15 ends at x = 12. If either segment cannot join, nothing moves.
void LevelsManager::Match(const Level& lvlStatic, Level& lvldAdj) const {
    if (!lvlStatic.CanJoin() || !lvldAdj.CanJoin())
        return;
    engine::Vec3 anchor;
    engine::Vec3 moving;
    // Root positions decide the side, so callers must place the moving segment on the intended
    // side first. Equal x counts as being on the left.
    if (lvlStatic.GetPos().x < lvldAdj.GetPos().x) {
        anchor = lvlStatic.FieldR()->transformPoint(lvlStatic.MeshRVertices()[0]);
        moving = lvldAdj.FieldL()->transformPoint(lvldAdj.MeshLVertices()[1]);
    } else {
        anchor = lvlStatic.FieldL()->transformPoint(lvlStatic.MeshLVertices()[1]);
        moving = lvldAdj.FieldR()->transformPoint(lvldAdj.MeshRVertices()[0]);
    }
    lvldAdj.SetPos3D(lvldAdj.GetPos() + (anchor - moving));
}

// Returns a segment to the free state once its root is more than DistInactive left of the camera:
// with the camera at x = 40 and a distance of 25, anything below x = 15 goes off. It never
// switches one on.
void LevelsManager::CheckLevelActual(Level& lvl) const {
    if (lvl.GetPos().x < CameraX() - settings->DistInactive())
        lvl.SetActive(false);
}

// Draws at random until a free member turns up. The result is null for an empty pool, and after
// the redraw limit it may be a segment still in use. Nothing is moved or activated here.
LevelsManager::LevelPtr LevelsManager::FindNonActive(Level::LevelTypes type) const {
    const std::vector<LevelPtr>& pool =
        type == Level::LevelTypes::BetweenLevels ? btwLvls : playLvls;
    if (pool.empty()) {
        engine::Log::error(std::string("No level to draw of type: ") + LevelTypeName(type));
        return nullptr;
    }
    LevelPtr drawn = randomMember(pool);
    int redraws = 0;
    while (drawn->IsActive()) {
        drawn = randomMember(pool);
        if (++redraws >= kMaxNonActiveRedraws) {
            engine::Log::error(
                std::string("Recycle more than 50 times to find Active level type: ") +
                LevelTypeName(type));
            break;
        }
    }
    return drawn;
}

// Searches in three stages: random draws of the wanted kind, a switch to strips if holes keep
// failing, then one pass over the whole pool. The result may therefore be a strip although a hole
// was asked for. When all stages fail the last draw is returned, which may be in use or not fit.
// Rejected candidates keep the position they were tried at, and the caller activates the result.
LevelsManager::LevelPtr LevelsManager::FindProperLvl(const LevelPtr& lvlBfr,
                                                     Level::LevelTypes lvlNeededType) {
    Level::LevelTypes kind = lvlNeededType;
    const std::vector<LevelPtr>* pool = kind == Level::LevelTypes::ForPlay ? &playLvls : &btwLvls;
    if (!lvlBfr || pool->empty()) {
        engine::Log::error(std::string("No level to append of type: ") + LevelTypeName(kind));
        return nullptr;
    }
    const std::string tutorialName = settings->TutorialLevelName();
    const engine::Transform* pointToDown = scSettings->PointToDown();
    if (!pointToDown && !btwLvls.empty())
        engine::Log::error("PointToDown is null: no between level can be accepted");
    // Joins a free candidate to the right of `lvlBfr` and says whether it may stay there.
    auto joinsAfter = [&](Level& candidate) {
        // The lambda reads `kind` by reference, so after the switch to strips the same call
        // applies the strip rule.
        engine::Vec3 pos = candidate.GetPos();
        candidate.SetPos3D({lvlBfr->GetPos().x + kNextLevelOffsetX, pos.y, pos.z});
        Match(*lvlBfr, candidate);
        if (kind == Level::LevelTypes::ForPlay)
            return FitsView(candidate) &&
                   (settings->UseTutLvlInGame() || candidate.Name() != tutorialName);
        // A strip must fit the view and also have its right piece below PointToDown; without that
        // marker every strip is refused.
        return FitsView(candidate) && pointToDown &&
               candidate.FieldR()->position().y < pointToDown->position().y;
    };
    LevelPtr candidate;
    int n = 0;
    while (true) {
        candidate = randomMember(*pool);
        bool accepted = false;
        // An active draw uses up a turn but is not tried, because trying it would move a segment
        // that is part of the course.
        if (!candidate->IsActive()) {
            accepted = joinsAfter(*candidate);
            if (kind == Level::LevelTypes::ForPlay && !accepted && n >= kDrawsBeforeStrip &&
                !btwLvls.empty()) {
                // Reached only on a free hole that was just refused. The draw count is not reset,
                // so strips get what is left of the limit.
                kind = Level::LevelTypes::BetweenLevels;
                pool = &btwLvls;
            }
        }
        ++n;
        if (accepted)
            break;
        if (n >= kMaxProperDraws) {
            // Draws repeat copies, so a few free copies that fit can all go undrawn: each copy
            // gets its turn before the search gives up.
            LevelPtr fit = FirstFree(*pool, joinsAfter);
            if (fit) {
                candidate = std::move(fit);
                break;
            }
            engine::Log::error("Recycle more than 60 times in FindRightLvl: " + lvlBfr->Name());
            break;
        }
    }
    // Tests the kind finally searched, not the one requested: a strip has no flag, and
    // RestartLevel would log an error for it.
    if (kind == Level::LevelTypes::ForPlay)
        RestartLevel(candidate, true);
    return candidate;
}

void LevelsManager::SetCoinsValue(Level& lvl, int coinValue) const {
    for (Level::Coin& coin : lvl.Coins())
        coin.SetValue(coinValue);
}

// Adds up to four segments in the order hole, strip, hole, strip, each searched for against the
// one before. It stops at the first search that yields nothing, so the result can be shorter or
// empty; its front is the first segment added.
std::vector<LevelsManager::LevelPtr> LevelsManager::NewLvls(bool isFirstLvl) {
    std::vector<LevelPtr> added;
    added.reserve(4);
    auto append = [&](const LevelPtr& level) {
        if (!level)
            return;
        // Must happen before the next search, which takes inactive segments as free and could
        // otherwise draw this one again.
        level->SetActive(true);
        added.push_back(level);
        lvlLastActive = level;
    };

    LevelPtr first;
    if (isFirstLvl) {
        if (!PrefsCenter::IsTutorialPassed()) {
            first = lvlTutorial;
            if (!first)
                engine::Log::error("Tutorial level is NULL");
        }
        if (!first)
            first = FindNonActive(Level::LevelTypes::ForPlay);
        // An opening hole has no neighbour to join, so its height comes from the view. The
        // tutorial level is used until it is passed, and a random free hole stands in if it is
        // missing.
        if (first)
            PutOnViewBottom(*first);
    } else {
        first = FindProperLvl(lvlLastActive, Level::LevelTypes::ForPlay);
    }
    if (!first)
        return added;
    // One roll per hole: all its coins carry the same number.
    SetCoinsValue(*first, Tools::RandomInt(CoinMin_, CoinMax_));
    append(first);

    LevelPtr strip = FindProperLvl(first, Level::LevelTypes::BetweenLevels);
    append(strip);
    if (!strip)
        return added;
    LevelPtr second = FindProperLvl(strip, Level::LevelTypes::ForPlay);
    if (second)
        SetCoinsValue(*second, Tools::RandomInt(CoinMin_, CoinMax_));
    append(second);
    if (!second)
        return added;
    append(FindProperLvl(second, Level::LevelTypes::BetweenLevels));
    return added;
}

// Retires what fell behind the camera, advances currLvl to the nearest active hole on its right
// and keeps the chain supplied. From x = 0 with holes at 24 and 48, two are ahead, so 24 is chosen
// without a new batch; the next call sees only 48 ahead and adds one.
void LevelsManager::LevelNext() {
    if (!currLvl) {
        engine::Log::error("CurrentLevel is NULL");
        return;
    }
    const float currentX = currLvl->GetPos().x;
    LevelPtr nearest;
    float nearestDist = 0.0f;
    int ahead = 0;
    for (const LevelPtr& level : playLvls) {
        CheckLevelActual(*level);
        const float x = level->GetPos().x;
        if (!level->IsActive() || !(x > currentX))
            continue;
        ++ahead;
        const float dist = x - currentX;
        if (!nearest || dist < nearestDist) {
            nearest = level;
            nearestDist = dist;
        }
    }
    for (const LevelPtr& level : btwLvls)
        CheckLevelActual(*level);
    // Once off, it may be drawn again anywhere in the chain: no longer the run's left end.
    if (lvlFirstActive && !lvlFirstActive->IsActive())
        lvlFirstActive.reset();
    // `nearest` was chosen before this batch, so holes added here are seen by the next call, or by
    // the retry below when none was ahead.
    if (ahead <= 1)
        NewLvls(false);
    if (nearest) {
        ExtendChainPast(*nearest);
        RestartLevel(nearest, true);
        currLvl = nearest;
        recursSaver = 0;
        return;
    }
    // With no hole ahead the batch above has just been requested, so calling again can find its
    // first hole. The counter returns to 0 on success only.
    engine::Log::error("lvlNearest is NUll: \n Current Level: " + currLvl->Name());
    if (recursSaver <= kMaxLevelNextRetries) {
        ++recursSaver;
        LevelNext();
    }
}

// Makes a hole playable again by enabling its flag's collider and, if `isReActiveCoin` is set,
// showing its coins. Coin values and the level's own active state are left alone.
void LevelsManager::RestartLevel(const LevelPtr& level, bool isReActiveCoin) {
    if (!level) {
        engine::Log::error("Restart level is NULL");
        return;
    }
    if (isReActiveCoin) {
        for (Level::Coin& coin : level->Coins()) {
            engine::Transform* trans = coin.CoinTrans();
            if (!trans || trans->object().destroyed()) {
                engine::Log::error("Restart level " + level->Name() + " has NOT a coin");
                continue;
            }
            coin.SetActive(true);
        }
    }
    if (engine::BoxCollider* flag = level->Flag())
        flag->setEnabled(true);
    else
        engine::Log::error("Restart level " + level->Name() + " has NOT a flag");
}

void LevelsManager::RestartNewGame() {
    if (scSettings->IsLevelTest()) {
        RestartLevel(lvlTest, true);
        return;
    }
    // Everything is switched off before NewLvls runs, since the searches accept only inactive
    // segments and the old chain would otherwise hold on to its copies.
    for (const LevelPtr& level : playLvls) {
        RestartLevel(level, true);
        if (level->IsActive())
            level->SetActive(false);
    }
    for (const LevelPtr& level : btwLvls)
        if (level->IsActive())
            level->SetActive(false);

    std::vector<LevelPtr> chain = NewLvls(true);
    if (chain.empty()) {
        engine::Log::error("No level to start a new game on");
        return;
    }
    currLvl = chain.front();
    ExtendChainPast(*currLvl);
    // Set before the strip is looked for, so the left end is valid even when no strip can be
    // drawn.
    lvlFirstActive = currLvl;
    LevelPtr left = FindNonActive(Level::LevelTypes::BetweenLevels);
    if (!left)
        return;
    engine::Vec3 pos = left->GetPos();
    left->SetPos3D({currLvl->GetPos().x - kLeftStripOffsetX, pos.y, pos.z});
    Match(*currLvl, *left);
    left->SetActive(true);
    lvlFirstActive = left;
}

// Adds batches until the right edge of the last segment is a full view width past the root of
// `from`. With a view 40 wide and `from` at x = 10 the target is 50, so a chain ending at 46 gets
// another batch.
void LevelsManager::ExtendChainPast(const Level& from) {
    // Any view at most this wide already ends inside the hole, strip, hole and strip ahead.
    if (ViewWidth() <= shortestTwoPairs)
        return;
    const float reach = from.GetPos().x + ViewWidth();
    for (int batch = 0; batch < kMaxChainBatches; ++batch) {
        if (!lvlLastActive || !lvlLastActive->CanJoin() || rightJoin(*lvlLastActive).x >= reach)
            return;
        if (NewLvls(false).empty())
            return;
    }
}

// Prepends strips until the left edge of the run reaches the left edge of the view: a camera at x
// = 30 with a view 40 wide needs cover down to x = 10. It does nothing once lvlFirstActive has
// been retired, until a new game sets it again.
void LevelsManager::CoverViewLeft() {
    if (scSettings->IsLevelTest() || !lvlFirstActive || !lvlFirstActive->IsActive())
        return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam)
        return;
    const float edge = CameraX() - ViewWidth() * 0.5f;
    for (int i = 0;
         i < kMaxLeftStrips && lvlFirstActive->CanJoin() && leftJoin(*lvlFirstActive).x > edge;
         ++i) {
        LevelPtr strip = FindLeftStrip(lvlFirstActive);
        if (!strip)
            return;
        strip->SetActive(true);
        lvlFirstActive = strip;
    }
}

// Extends the course both ways for the current view. The right side goes first, so it also has
// first pick of the free strips.
void LevelsManager::CoverView() {
    if (scSettings->IsLevelTest())
        return;
    if (currLvl)
        ExtendChainPast(*currLvl);
    CoverViewLeft();
}

// Returns a strip already joined to the left of `lvlAftr` but still switched off. If no free strip
// fits, the last free one drawn is used anyway; null means the pool is empty or no draw hit a free
// strip.
LevelsManager::LevelPtr LevelsManager::FindLeftStrip(const LevelPtr& lvlAftr) {
    if (btwLvls.empty())
        return nullptr;
    const float bottom = RBCamPos().y + kLeftGroundAboveBottom;
    const float top = RTCamPos().y;
    // Joins a free strip to the left of `lvlAftr` and says whether it may stay there.
    auto joinsBefore = [&](Level& candidate) {
        engine::Vec3 pos = candidate.GetPos();
        candidate.SetPos3D({lvlAftr->GetPos().x - kLeftStripOffsetX, pos.y, pos.z});
        Match(*lvlAftr, candidate);
        // Unlike FitsView this tests the left joining vertex instead of the bottom marker, as the
        // next strip attaches there. With the view's bottom at -5 it must lie above -4.5.
        return candidate.TopY() < top && leftJoin(candidate).y > bottom;
    };
    LevelPtr placed;  // the last free strip tried, joined where it would go
    for (int n = 0; n < kMaxLeftDraws; ++n) {
        const LevelPtr& candidate = randomMember(btwLvls);
        if (candidate->IsActive())
            continue;
        placed = candidate;
        if (joinsBefore(*candidate))
            return candidate;
    }
    if (LevelPtr fit = FirstFree(btwLvls, joinsBefore))
        return fit;
    engine::Log::error("Recycle more than 60 times in FindLeftLvl: " + lvlAftr->Name());
    return placed;
}

// Rolls separately for each active hole, so values differ between holes but not within one.
void LevelsManager::CoinsSetUp() {
    for (const LevelPtr& level : playLvls)
        if (level->IsActive())
            SetCoinsValue(*level, Tools::RandomInt(CoinMin_, CoinMax_));
}

// Both comparisons are strict, and a missing marker counts as y = 0.
bool LevelsManager::FitsView(const Level& lvl) const {
    return lvl.ButtomY() > RBCamPos().y && lvl.TopY() < RTCamPos().y;
}

// Shifts the level vertically until its bottom marker sits on the view's lower edge. For a root at
// y = 2, a marker at -1 and an edge at -5 the new root y is 2 + 1 - 5 = -2.
void LevelsManager::PutOnViewBottom(Level& lvl) const {
    engine::Vec3 pos = lvl.GetPos();
    lvl.SetPos3D({pos.x, pos.y - lvl.ButtomY() + RBCamPos().y, pos.z});
}

float LevelsManager::BallDepth() const {
    if (ball)
        return ball->Position().z;
    engine::Log::error("LevelsManager has no ball: the flags stand at depth 0.2");
    return 0.0f;
}

// The lower right corner of the view at the near plane; callers here use its y alone. Without a
// camera it is the default vector, as in RTCamPos.
engine::Vec3 LevelsManager::RBCamPos() const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->viewportToWorld({1.0f, 0.0f, cam->nearClip()}) : engine::Vec3{};
}

engine::Vec3 LevelsManager::RTCamPos() const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->viewportToWorld({1.0f, 1.0f, cam->nearClip()}) : engine::Vec3{};
}

// Width is measured between the two joining vertices, the length a segment adds to the chain, so
// where it currently stands does not matter. An empty pool gives 0.
float LevelsManager::NarrowestWidth(const std::vector<LevelPtr>& pool) {
    float narrowest = 0.0f;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const float width = rightJoin(*pool[i]).x - leftJoin(*pool[i]).x;
        if (i == 0 || width < narrowest)
            narrowest = width;
    }
    return narrowest;
}

float LevelsManager::ViewWidth() const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->visibleWidth() : 0.0f;
}

float LevelsManager::CameraX() const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->transform().position().x : 0.0f;
}

}  // namespace Vantry
