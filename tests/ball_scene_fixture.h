/*
 * Builds a playable hole for each test and gives it ways to drive the ball. SetUp clears the
 * process-wide state, creates an engine over a temporary resources folder, makes the scene
 * objects, and only then binds records that point at those objects and resolves the services.
 * After that RunFrames advances the whole game, while TickBall and ContactWith let a test feed the
 * ball single updates and contacts. TearDown undoes this in reverse, because the services use the
 * engine and the raw object pointers are good only while it lives.
 */
#pragma once

// A small hole built in code around the real ball services: a camera, the ball with its
// overlap circle and trail, a course segment (tee, ground edge, flag, coin, cup trigger), two
// side bounds, the aim arrow, the bonus label and the hurt animation, all wired through the
// container the way the game wires them. Sounds go to the silent audio backend; resources
// (clips, physics materials, the bonus material, hurt pictures) live in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/sprite_animation.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "game/ball/ball.h"
#include "game/ball/ball_hooks.h"
#include "game/ball/ball_state.h"
#include "game/ball/ball_state_dead.h"
#include "game/ball/ball_state_factory.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_state_factory.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/services/prefs_center.h"
#include "game/trail/trail_maker.h"

namespace ball_test {

namespace fs = std::filesystem;

// Binds the reference fields of a record to scene objects by field name.
class RefBinder final : public engine::RefVisitor {
  public:
    // Only a reference to the map is kept, so the map has to outlive the binder. In MakeRecord
    // both last until the end of the call, even when the map is the default argument.
    explicit RefBinder(const std::map<std::string, engine::SceneObject*>& targets)
        : targets_(targets) {}
    using engine::RefVisitor::field;
    // Overriding one overload would hide the others of the same name, which is why the using
    // declaration above brings them back.
    void field(const char* key, engine::RefBase& ref) override {
        if (key == nullptr)
            return;
        // A field without an entry in the map stays unbound and is not reported, so a misspelt key
        // shows up only later, as a missing object. An entry that is found but cannot be bound
        // fails the test here.
        auto it = targets_.find(key);
        if (it != targets_.end()) {
            EXPECT_TRUE(ref.bindFirst(it->second)) << "reference " << key;
        }
    }

  private:
    const std::map<std::string, engine::SceneObject*>& targets_;
};

// A record read from JSON, with its references bound to the given objects.
template <class R>
std::shared_ptr<R> MakeRecord(std::string_view json,
                              const std::map<std::string, engine::SceneObject*>& refs = {}) {
    auto record = std::make_shared<R>();
    // EXPECT is used because ASSERT needs a function that returns void. After bad JSON the failure
    // is recorded and the record is still returned.
    EXPECT_TRUE(engine::readRecordText(json, *record, "ball test record"));
    RefBinder binder(refs);
    record->visitFields(static_cast<engine::FieldVisitor&>(binder));
    return record;
}

// Creates the parent folders first, since opening an output stream does not, and writes in binary
// mode so that the WAV bytes are not changed.
inline void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A tenth of a second of 8 kHz 16-bit mono silence.
inline std::string SilentWav() {
    const std::uint32_t samples = 800;
    const std::uint32_t dataBytes = samples * 2;
    std::string wav;
    // RIFF numbers are little-endian, so the bytes are pushed from the lowest up, whatever the
    // host's own order. 16000, or 0x3E80, becomes 80 3E 00 00.
    auto u32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&wav](std::uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xff));
        wav.push_back(static_cast<char>(v >> 8));
    };
    wav += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus
    // 1600 of samples make 1636, in a file of 1644 bytes.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    // Length of the format block, which is the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2
    // bytes.
    u32(16);
    u16(1);      // PCM
    u16(1);      // mono
    u32(8000);   // sample rate
    u32(16000);  // byte rate
    u16(2);      // block align
    u16(16);     // bits per sample
    wav += "data";
    u32(dataBytes);
    wav.append(dataBytes, '\0');
    return wav;
}

// The temporary resources folder, made once per test process.
inline const fs::path& Resources() {
    // A static local runs its initialiser once, on the first call, so all tests in the process
    // share the folder and must not change its files.
    static const fs::path root = [] {
        // The process id keeps test processes that run side by side apart. As ids are reused, the
        // folder is emptied before it is filled.
        fs::path dir =
            fs::temp_directory_path() / ("vantry_ball_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const std::string wav = SilentWav();
        // These names must match the sound paths in kPunchedSettings, where "Sounds/strike" stands
        // for Sounds/strike.wav.
        for (const char* name : {"strike", "land", "flag", "hole_in_one", "chip_in", "coin"})
            WriteFile(dir / "Sounds" / (std::string(name) + ".wav"), wav);
        WriteFile(dir / "Physics/Ball.physmat", R"({"friction": 0.4, "bounciness": 0.2})");
        WriteFile(dir / "Physics/BallInHole.physmat", R"({"friction": 1.0, "bounciness": 0})");
        WriteFile(dir / "Physics/Ground.physmat", R"({"friction": 0.6, "bounciness": 0.1})");
        WriteFile(dir / "Prefabs/WindPart.prefab", R"({"name": "WindPart"})");
        WriteFile(dir / "Materials/CoinsExtra.mat", R"({"color": [1, 0.8, 0.2, 0.5]})");
        fs::path icon = fs::path(VANTRY_SOURCE_DIR) / "Assets/Vantry/Resources/Icons/AppIcon.png";
        fs::create_directories(dir / "Textures");
        // The same image is copied under three names. The pictures cannot be told apart by their
        // pixels, only by path and by the texture loaded from it.
        for (int i = 0; i < 3; ++i) {
            fs::copy_file(icon, dir / "Textures" / ("hurt_frame" + std::to_string(i) + ".png"),
                          fs::copy_options::overwrite_existing);
        }
        return dir;
    }();
    return root;
}

// The flight tuning the tests use unless they read their own.
inline constexpr const char* kPunchedSettings = R"({
    "punchForce": 0.14, "linearDrug": 0.4,
    "punchSound": {"sound": "Sounds/strike", "volume": 0.9},
    "fallSound": {"sound": "Sounds/land", "volume": 0.8},
    "lessYVel": -2.0, "biggerXVel": 3.0, "soundFrequency": 0.3,
    "flagSound": {"sound": "Sounds/flag", "volume": 1},
    "chipInSound": {"sound": "Sounds/chip_in", "volume": 1},
    "holeInOne": {"sound": "Sounds/hole_in_one", "volume": 1},
    "coinSound": {"sound": "Sounds/coin", "volume": 1},
    "matCoinsExtra": "Materials/CoinsExtra",
    "ballMatInHole": "Physics/BallInHole",
    "nameBoundRight": "BoundRight", "nameBoundLeft": "BoundLeft"
})";

// Base fixture for the ball tests. A derived SetUp has to call this one first, since the members
// are null until the scene and the services have been built.
class BallScene : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kBallScale = 0.32f;
    static constexpr int kDots = 8;

    void SetUp() override {
        // The clock, input, random source, log, audio and event hooks are static and outlast a
        // single test. Resetting them here, before anything is created, keeps one test's leftovers
        // out of the next.
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(1);
        engine::Log::clear();
        engine::Audio::setBackend(nullptr);
        Vantry::GameEvent::Reset();
        Vantry::BallHooks::Reset();
        // Preferences are kept in memory, so coins and the sound switch start afresh with each
        // engine. PrefsCenter works on this engine's store, and for that reason it is attached
        // after this line and detached before the engine goes.
        engine_ = std::make_unique<engine::Engine>(Resources(), engine::PrefStore::inMemory());
        Vantry::PrefsCenter::Attach(engine_->prefs());
        Vantry::PrefsCenter::SetIsSoundOn(true);
        BuildScene();
    }

    void TearDown() override {
        // The tick callback captures this fixture and uses container_, so it is removed before the
        // container is destroyed.
        engine_->loop().stages().ticks = nullptr;
        // The container was given the engine's services, so it goes first and the engine after it.
        container_.reset();
        Vantry::PrefsCenter::Detach();
        engine_.reset();
        Vantry::GameEvent::Reset();
        Vantry::BallHooks::Reset();
    }

    // Returns a reference although the local pointer ends here: the scene owns the object. Without
    // a parent, the given local position is also the world position.
    engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr,
                              engine::Vec3 pos = {}) {
        auto obj = engine_->scene().createObject(name, parent);
        obj->transform().setLocalPosition(pos);
        return *obj;
    }

    static std::shared_ptr<engine::Mesh> EdgeMesh() {
        auto mesh = std::make_shared<engine::Mesh>("edge");
        // Two vertices are enough to give the mesh a width: one unit, centred on its object.
        std::vector<engine::Vec3> verts{{-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};
        mesh->setVertices(verts);
        return mesh;
    }

    void BuildScene() {
        engine::Scene& scene = engine_->scene();
        engine::SceneObject& cam = Make("Main Camera", nullptr, {0.0f, 0.0f, -10.0f});
        cam.addComponent<engine::Camera>()->setOrthographicSize(6.5f);
        engine::SceneObject& root = Make("CompositionRoot");
        // Runs its routines on the engine's own runner, so they advance with RunFrames and tests
        // can count the pending ones through engine_->routines().
        asyncProc_ =
            root.addComponent<Vantry::AsyncProcessor>(Vantry::Borrowed(engine_->routines()));

        // The hole: tee at the origin, flat ground along y = 0, flag, coin, cup.
        hole_ = &Make("Hole");
        engine::SceneObject& holder = Make("FieldPartsHolder", hole_);
        Make("FieldL", &holder, {-5.0f, 0.0f, 0.0f})
            .addComponent<engine::MeshRenderer>()
            ->setMesh(EdgeMesh());
        Make("FieldR", &holder, {15.0f, 0.0f, 0.0f})
            .addComponent<engine::MeshRenderer>()
            ->setMesh(EdgeMesh());
        Make("ButtomObj", hole_, {0.0f, -6.5f, 0.0f});
        Make("TopObj", hole_, {0.0f, 4.0f, 0.0f});
        tee_ = &Make("BallPos", hole_, {0.0f, 0.0f, 0.0f});
        ground_ = &Make("GroundUp", hole_);
        auto edge = ground_->addComponent<engine::EdgeCollider>();
        // The ground reaches from x -20 to 40, past both side bounds at -9 and 25, so a ball
        // leaving sideways meets a bound before the ground ends.
        edge->setPoints({{-20.0f, 0.0f}, {40.0f, 0.0f}});
        flag_ = &Make("Flag", hole_, {6.0f, 1.0f, 0.0f});
        // The box has size 1, so the scale alone sets its extent: x 5.9 to 6.1 and y 0 to 2. It
        // stands on the ground in the way of a rolling ball, and tests that need a free path
        // disable it.
        flag_->transform().setLocalScale({0.2f, 2.0f, 1.0f});
        flag_->addComponent<engine::BoxCollider>()->setSize({1.0f, 1.0f});
        coin_ = &Make("Coin", hole_, {3.0f, 1.5f, 0.0f});
        auto coinTrigger = coin_->addComponent<engine::CircleCollider>();
        coinTrigger->setTrigger(true);
        coinTrigger->setRadius(0.3f);
        Make("Number", coin_).addComponent<engine::TextMesh>();
        // Covers x 8.8 to 9.2 and y 0 to 0.4, low enough for a ball of radius 0.16 to roll into
        // it.
        cup_ = &Make("LevelCompleteCollider", hole_, {9.0f, 0.2f, 0.0f});
        auto cupTrigger = cup_->addComponent<engine::BoxCollider>();
        cupTrigger->setTrigger(true);
        cupTrigger->setSize({0.4f, 0.4f});

        // The object names must equal nameBoundLeft and nameBoundRight in kPunchedSettings, by
        // which the flight recognises the bounds.
        boundLeft_ = &Make("BoundLeft", nullptr, {-9.0f, 0.0f, 0.0f});
        boundRight_ = &Make("BoundRight", nullptr, {25.0f, 0.0f, 0.0f});
        for (engine::SceneObject* bound : {boundLeft_, boundRight_}) {
            auto box = bound->addComponent<engine::BoxCollider>();
            box->setTrigger(true);
            // With a height of 30 centred on y 0, a bound covers y -15 to 15, so a high shot still
            // crosses it.
            box->setSize({1.0f, 30.0f});
        }

        // The ball, away from the tee until a state places it.
        ballObj_ = &Make("Ball", nullptr, {-3.0f, 3.0f, 0.0f});
        ballObj_->transform().setLocalScale({kBallScale, kBallScale, 1.0f});
        ballObj_->addComponent<engine::Rigidbody>();
        ballCollider_ = ballObj_->addComponent<engine::CircleCollider>().get();
        // A local radius of 0.5 under the scale of 0.32 gives a world radius of 0.16.
        ballCollider_->setRadius(0.5f);
        // Begins with a material other than Physics/BallInHole, so a test can see the flight
        // change it.
        ballCollider_->setMaterial(
            engine_->resources().load<engine::PhysicsMaterial>("Physics/Ball"));
        ballObj_->addComponent<engine::AudioSource>();
        ballObj_->addComponent<engine::MeshRenderer>();
        ballObj_->addComponent<Vantry::BallHooks>();
        overlap_ = &Make("BallOverlap");
        overlap_->addComponent<engine::CircleCollider>()->setTrigger(true);
        trailObj_ = &Make("Trail");
        trailObj_->addComponent<engine::MeshRenderer>();
        trailObj_->addComponent<TrailMaker>();

        // The aim arrow: dots along its local x, the last one the tip.
        arrow_ = &Make("Arrow");
        engine::SceneObject& dots = Make("Dots", arrow_);
        // The dots sit 0.4 apart, from 0.4 to 3.2. Counting from 1 keeps the arrow's origin, where
        // the ball is, free.
        for (int i = 1; i <= kDots; ++i) {
            Make("Dot" + std::to_string(i), &dots, {0.4f * static_cast<float>(i), 0.0f, 0.0f})
                .addComponent<engine::SpriteRenderer>();
        }

        label_ = &Make("CoinsExtra");
        labelText_ = Make("Text", label_).addComponent<engine::TextMesh>().get();

        // The hurt animation: a still picture until "IsHurt" plays three frames once.
        hurt_ = &Make("Hurt");
        hurtRen_ = hurt_->addComponent<engine::SpriteRenderer>().get();
        hurtAnim_ = hurt_->addComponent<engine::Animator>().get();
        // The parameter and the clip condition below share the constant that the Dead state
        // exposes, so the flag set by the state is the one that starts the clip.
        hurtAnim_->addParameter(Vantry::BallStateDead::_isHurt);
        engine::AnimationClip idle;
        idle.name = "Idle";
        idle.frames = {"Textures/hurt_frame0"};
        engine::AnimationClip play;
        play.name = "Hurt";
        play.frames = {"Textures/hurt_frame0", "Textures/hurt_frame1", "Textures/hurt_frame2"};
        // At 10 fps a picture lasts 0.1 s, or 6 test frames, so the last one appears after about
        // 12 frames of playing.
        play.fps = 10.0f;
        // The clip must stop on its last picture: the Dead state waits for that picture to end the
        // animation.
        play.loop = false;
        play.conditions = {{Vantry::BallStateDead::_isHurt, true}};
        hurtAnim_->addClip(idle);
        hurtAnim_->addClip(play);
        hurt_->addComponent<engine::SpriteAnimation>();
        hurt_->setActive(false);
        (void)scene;

        // Comes last because the records bound there take the object pointers set above.
        BuildServices();
    }

    // Records as the scene and the settings asset would give them; a test may replace the
    // flight settings before the first flight.
    void BuildServices() {
        container_ = std::make_unique<engine::Container>();
        engine::Container& c = *container_;
        Vantry::BindEngineServices(c, *engine_);
        c.bindInstance(asyncProc_);
        c.bindInstance(std::make_shared<Vantry::AudioPlayer>());
        // Several fields name the same object: five of them refer to the ball and two to the
        // overlap circle.
        c.bindInstance(
            MakeRecord<Vantry::Ball::SceneObjSettings>("{}", {{"ballObj", ballObj_},
                                                              {"auSourceBall", ballObj_},
                                                              {"rigiBall", ballObj_},
                                                              {"colliderBall", ballObj_},
                                                              {"meshRen", ballObj_},
                                                              {"ballOverlapColl", overlap_},
                                                              {"ballOverlap", overlap_},
                                                              {"trail", trailObj_}}));
        punchedSettings_ = MakeRecord<Vantry::BallStatePunched::Settings>(kPunchedSettings);
        // Bound through a function that reads the member when the settings are resolved, not as a
        // fixed instance. A test that assigns punchedSettings_ before then gets its own tuning.
        c.bindSingle<Vantry::BallStatePunched::Settings>(
            [this](engine::Container&) { return punchedSettings_; });
        c.bindInstance(MakeRecord<Vantry::BallStatePunched::SceneObjSettings>(
            "{}", {{"extraCoins", label_}, {"txtCoinsExtraAdd", labelText_->object()}}));
        // This path must be the same as the last frame of the "Hurt" clip, or the state would
        // never see the animation end.
        c.bindInstance(
            MakeRecord<Vantry::BallStateDead::Settings>(R"({"lastPic": "Textures/hurt_frame2"})"));
        c.bindInstance(MakeRecord<Vantry::BallStateDead::SceneObjSettings>(
            "{}", {{"hurt", hurt_}, {"hurtSpriteRen", hurt_}}));
        c.bindInstance(
            MakeRecord<Vantry::PunchCursor::SceneObjSettings>("{}", {{"punchDirHolder", arrow_}}));
        c.bindInstance(MakeRecord<Vantry::PunchCursor::Settings>(R"({"dotOpacity": 0.35})"));
        c.bindInstance(MakeRecord<Vantry::LevelsManager::Settings>("{}"));
        // In level test mode the manager takes hole_ as the current level, so its coins, tee and
        // cup are the ones the ball plays against.
        c.bindInstance(MakeRecord<Vantry::LevelsManager::SceneObjSettings>(
            R"({"isLevelTest": true})", {{"testLevel", hole_}}));
        BindWind(c);

        c.bindSingle<Vantry::BallStateFactory>(
            [](engine::Container& in) { return std::make_shared<Vantry::BallStateFactory>(in); });
        Vantry::BallStateFactory::BindStates(c);
        Vantry::PunchStateFactory::BindStateFactories(c);
        c.bindSingle<Vantry::PunchStateFactory>(
            [](engine::Container& in) { return Vantry::PunchStateFactory::FromContainer(in); });

        // The ball is both initialised and ticked by the container, so its update runs from the
        // container's tick once per frame. The cursor below is only initialised.
        c.bindSingle<Vantry::Ball>([](engine::Container& in) {
             return std::make_shared<Vantry::Ball>(in.resolve<Vantry::Ball::SceneObjSettings>(),
                                                   in.resolve<Vantry::BallStateFactory>());
         })
            .initialised()
            .ticked();
        c.bindSingle<Vantry::PunchCursor>([](engine::Container& in) {
             return std::make_shared<Vantry::PunchCursor>(
                 in.resolve<Vantry::PunchCursor::SceneObjSettings>(),
                 in.resolve<Vantry::PunchCursor::Settings>(),
                 in.resolve<Vantry::PunchStateFactory>());
         }).initialised();
        c.bindSingle<Vantry::LevelsManager>([](engine::Container& in) {
             return std::make_shared<Vantry::LevelsManager>(
                 in.resolve<Vantry::LevelsManager::Settings>(),
                 in.resolve<Vantry::LevelsManager::SceneObjSettings>(), in.resolve<engine::Scene>(),
                 in.resolve<engine::Resources>(), in.resolve<engine::ComponentRegistry>());
         })
            .initialised()
            .injectFields([](Vantry::LevelsManager& levels, engine::Container& in) {
                // The ball reaches the levels manager as a field filled in after construction, not
                // as a constructor argument.
                levels.ball = in.resolve<Vantry::Ball>();
            });
        // Bindings have to be complete before build, and services initialised before the first
        // tick. The tick callback is therefore connected after both.
        c.build();
        c.initialise();
        engine_->loop().stages().ticks = [this] { container_->tick(); };

        ball_ = c.resolve<Vantry::Ball>();
        cursor_ = c.resolve<Vantry::PunchCursor>();
        levels_ = c.resolve<Vantry::LevelsManager>();
    }

    // A calm generator without particles; a test sets a wind with SetWindSpeed.
    void BindWind(engine::Container& c) {
        engine::SceneObject& holder = Make("WindParticles");
        // With zero parts the generator spawns no particles, though the settings still name a
        // template, and Resources writes that file.
        c.bindInstance(MakeRecord<Vantry::WindSpeedGenerator::Settings>(
            R"({"qtyWindsParts": 0, "windPartTemplate": "Prefabs/WindPart"})"));
        c.bindInstance(MakeRecord<Vantry::WindSpeedGenerator::SceneSettings>(
            "{}", {{"windParticlesHolder", &holder}}));
        c.bindSingle<Vantry::WindSpeedGenerator>([](engine::Container& in) {
            return std::make_shared<Vantry::WindSpeedGenerator>(
                in.resolve<Vantry::WindSpeedGenerator::Settings>(),
                in.resolve<Vantry::WindSpeedGenerator::SceneSettings>(),
                in.resolve<Vantry::AsyncProcessor>(), in.resolve<engine::ComponentRegistry>());
        });
    }

    // Runs the full loop, with input, ticks, physics and routines, at a fixed 1/60 s, so 60 frames
    // are one second whatever the speed of the machine.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::beginFrame();
            engine_->loop().runFrame(kFrame);
        }
    }

    // Only the ball's update, with a frame time of `seconds`, without stepping the world.
    void TickBall(float seconds) {
        // Tick takes no argument and reads the frame time from the clock, so it is written there
        // first. Routines and physics do not advance, and a contact stays open until a test ends
        // it.
        engine::Time::clock().delta = seconds;
        ball_->Tick();
    }

    const Vantry::Level& Hole() const { return *levels_->CurrentLevel(); }

    template <class S>
    std::shared_ptr<S> StateAs() const {
        // Gives null when the ball is in another state. Callers of Flight() use the result
        // directly, so they must be sure that a flight is running.
        return std::dynamic_pointer_cast<S>(ball_->State());
    }
    std::shared_ptr<Vantry::BallStatePunched> Flight() const {
        return StateAs<Vantry::BallStatePunched>();
    }

    // The clips of the one-shots played on the ball's source, oldest first.
    static std::vector<std::string> BallSounds() {
        std::vector<std::string> clips;
        // Sources are told apart by object name, so this relies on the ball being created as
        // "Ball". Sounds of other kinds or from other objects are left out.
        for (const engine::AudioEvent& e : engine::Audio::silentBackend()->events())
            if (e.kind == engine::AudioEvent::OneShot && e.sourceObject == "Ball")
                clips.push_back(e.clip);
        return clips;
    }
    static void ClearSounds() { engine::Audio::silentBackend()->clearEvents(); }

    // A collision report as the engine gives it, with `other` as the other side.
    static engine::Collision ContactWith(engine::SceneObject& other) {
        engine::Collision contact;
        // Works only for objects already owned by a shared pointer, as those made through the
        // scene are.
        contact.object = other.shared_from_this();
        contact.collider = other.getShared<engine::Collider>();
        return contact;
    }

    // The arrow at the ball, turned to `degrees`, and a gauge step of `power`.
    void Aim(float degrees, int power) {
        // The arrow has no parent, so its local angle is also its world angle. The power is set
        // directly, without running the gauge.
        arrow_->transform().setPosition(ball_->Position());
        arrow_->transform().setLocalAngleZ(degrees);
        cursor_->SetPowerCoeff(power);
    }

    // Declared first and so destroyed last, after the members that use it, if TearDown has not
    // already released it.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Container> container_;
    std::shared_ptr<Vantry::AsyncProcessor> asyncProc_;
    std::shared_ptr<Vantry::BallStatePunched::Settings> punchedSettings_;
    std::shared_ptr<Vantry::Ball> ball_;
    std::shared_ptr<Vantry::PunchCursor> cursor_;
    std::shared_ptr<Vantry::LevelsManager> levels_;

    // Pointers into the scene that own nothing. They are set in BuildScene and dangle once
    // TearDown has reset the engine.
    engine::SceneObject* hole_ = nullptr;
    engine::SceneObject* tee_ = nullptr;
    engine::SceneObject* ground_ = nullptr;
    engine::SceneObject* flag_ = nullptr;
    engine::SceneObject* coin_ = nullptr;
    engine::SceneObject* cup_ = nullptr;
    engine::SceneObject* boundLeft_ = nullptr;
    engine::SceneObject* boundRight_ = nullptr;
    engine::SceneObject* ballObj_ = nullptr;
    engine::CircleCollider* ballCollider_ = nullptr;
    engine::SceneObject* overlap_ = nullptr;
    engine::SceneObject* trailObj_ = nullptr;
    engine::SceneObject* arrow_ = nullptr;
    engine::SceneObject* label_ = nullptr;
    engine::TextMesh* labelText_ = nullptr;
    engine::SceneObject* hurt_ = nullptr;
    engine::SpriteRenderer* hurtRen_ = nullptr;
    engine::Animator* hurtAnim_ = nullptr;
};

}  // namespace ball_test
