/*
 * Wires small fake services into a dependency container and checks what it builds, in what order
 * it calls them, and how it reports wrong wiring. Most lifecycle tests share one journal, bound
 * into the container as a ready instance, so services write to the same list that the test reads
 * afterwards. The usual path is to bind, add roles or field injectors, then call build(),
 * initialise(), tick() and dispose(); binding or adding a role after build() is expected to throw.
 * Error tests read the log, which is shared by all tests, so they clear it before counting and
 * mute its echo around failures they provoke.
 */
#include "engine/di/container.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"

namespace {

using engine::Container;
using engine::ExtraArgs;

// What the fake services did, in the order they did it.
struct Journal {
    // Open to the tests on purpose: one compares the whole list to pin the order across different
    // events, and another clears it between two phases.
    std::vector<std::string> lines;

    void note(std::string line) { lines.push_back(std::move(line)); }
    // The lines ending in suffix, in order (".init", ".tick", ...).
    std::vector<std::string> with(const std::string& suffix) const {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            // The size check must come first. The sizes are unsigned, so a line shorter than the
            // suffix would make the subtraction wrap and compare() throw std::out_of_range. For
            // "Hud.tick" and ".tick" the start is 8 - 5 = 3, and the five characters from there
            // are compared.
            if (line.size() >= suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
};

// A service that takes every role and records each call under its name.
class Recorder : public engine::Initializable, public engine::Tickable, public engine::Disposable {
  public:
    Recorder(std::string name, std::shared_ptr<Journal> journal)
        : name_(std::move(name)), journal_(std::move(journal)) {
        // Uses the members, not the parameters, because both parameters have been moved from by
        // now. The line is written during construction, so the order of ".made" lines is the order
        // in which constructors ran.
        journal_->note(name_ + ".made");
    }
    void Initialize() override { journal_->note(name_ + ".init"); }
    void Tick() override { journal_->note(name_ + ".tick"); }
    void Dispose() override { journal_->note(name_ + ".dispose"); }

  private:
    std::string name_;
    std::shared_ptr<Journal> journal_;
};

// Distinct types, since the container keys bindings by type.
struct Audio : Recorder {
    using Recorder::Recorder;
};
struct Physics : Recorder {
    using Recorder::Recorder;
};
struct Camera : Recorder {
    using Recorder::Recorder;
};
struct Hud : Recorder {
    // The Recorder base is constructed before the camera field, and it writes "Hud.made". The
    // Camera had to exist already to be passed in, which is why "Camera.made" comes before
    // "Hud.made" in the journal.
    Hud(std::shared_ptr<Camera> cam, std::shared_ptr<Journal> journal)
        : Recorder("Hud", std::move(journal)), camera(std::move(cam)) {}
    std::shared_ptr<Camera> camera;
};
struct Replay : Recorder {
    using Recorder::Recorder;
};

// Makes a factory for any of the Recorder types. The closure keeps only the pointer, so name must
// outlive the binding; the callers pass string literals. The Journal is resolved when the factory
// runs, so it has to be bound by then, though not yet when the factory is handed to bindSingle.
template <class T>
std::function<std::shared_ptr<T>(Container&)> recorder(const char* name) {
    return [name](Container& c) { return std::make_shared<T>(name, c.resolve<Journal>()); };
}

class ContainerTest : public ::testing::Test {
  protected:
    // Errors left by an earlier test would spoil the error counts, so the log is cleared first.
    // The container gets the same Journal object that the fixture keeps, which lets a test read
    // journal_ directly without resolving it.
    void SetUp() override {
        engine::Log::clear();
        engine::Log::setEcho(false);
        container_.bindInstance(journal_);
    }
    // The echo setting is not part of the fixture, so it would stay off for later tests if it were
    // not put back here.
    void TearDown() override { engine::Log::setEcho(true); }

    std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
    Container container_;
};

// Hud is bound before Camera but its factory builds Camera first: the role orders must follow
// binding order, not construction order. Replay has no role and nobody asks for it.
class ContainerLifecycleTest : public ContainerTest {
  protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand.
        // Without it no Journal would be bound, and the factories below could not resolve theirs.
        ContainerTest::SetUp();
        container_.bindSingle<Audio>(recorder<Audio>("Audio")).initialised().disposed();
        // The roles are chained in a different order here than for Audio and Camera. The expected
        // sequences follow the order of the bindSingle calls alone, so the order within a chain
        // must not matter.
        container_.bindSingle<Physics>(recorder<Physics>("Physics"))
            .ticked()
            .disposed()
            .initialised();
        container_
            .bindSingle<Hud>([](Container& c) {
                return std::make_shared<Hud>(c.resolve<Camera>(), c.resolve<Journal>());
            })
            .initialised()
            .ticked();
        container_.bindSingle<Replay>(recorder<Replay>("Replay"));
        container_.bindSingle<Camera>(recorder<Camera>("Camera")).disposed().ticked().initialised();
    }
    using Lines = std::vector<std::string>;
};

TEST_F(ContainerLifecycleTest, RolesRunInBindingOrder) {
    container_.build();
    // Audio and Physics are built for their own bindings. Hud comes next, but its factory resolves
    // Camera first, so Camera is finished before Hud. When Camera's own binding is reached its
    // object already exists, hence no second "Camera.made", and Replay is missing because nothing
    // needs it.
    EXPECT_EQ(journal_->with(".made"),
              (Lines{"Audio.made", "Physics.made", "Camera.made", "Hud.made"}))
        << "only role holders and what they resolve are built";
    EXPECT_TRUE(journal_->with(".init").empty()) << "build() must not initialise";

    container_.initialise();
    // The repeated call must do nothing: the list below holds each name once, and a second pass
    // would double it.
    container_.initialise();
    EXPECT_EQ(journal_->with(".init"),
              (Lines{"Audio.init", "Physics.init", "Hud.init", "Camera.init"}));

    container_.tick();
    container_.tick();
    // Two ticks give the same three names twice. Audio also implements Tick(), but its binding was
    // never marked ticked(), so the role on the binding decides, not the interfaces of the class.
    EXPECT_EQ(journal_->with(".tick"), (Lines{"Physics.tick", "Hud.tick", "Camera.tick",
                                              "Physics.tick", "Hud.tick", "Camera.tick"}));
}

TEST_F(ContainerLifecycleTest, DisposeRunsInReverseBindingOrderOnce) {
    container_.build();
    container_.initialise();
    container_.dispose();
    // A second dispose() must add no lines. The disposed bindings were made in the order Audio,
    // Physics, Camera, so the expected list is that order reversed; Hud has a Dispose() but no
    // disposed() role and stays out.
    container_.dispose();
    container_.tick();  // a disposed scene no longer ticks
    EXPECT_EQ(journal_->with(".dispose"),
              (Lines{"Camera.dispose", "Physics.dispose", "Audio.dispose"}));
    EXPECT_TRUE(journal_->with(".tick").empty());
}

TEST(ContainerLifetime, DestructorDisposesOnceAndReleasesInstances) {
    // Kept outside the inner scope so that lines written while the container is being destroyed
    // can still be read afterwards.
    auto journal = std::make_shared<Journal>();
    std::weak_ptr<Audio> audio;
    std::weak_ptr<Physics> physics;
    {
        Container c;
        c.bindInstance(journal);
        c.bindSingle<Audio>(recorder<Audio>("Audio")).disposed();
        c.bindSingle<Physics>(recorder<Physics>("Physics")).disposed();
        c.build();
        // The weak pointer watches the object without keeping it alive. The shared pointer
        // returned by resolve() is gone at the end of the statement, so once the block ends an
        // expired pointer shows that the container let go of the service.
        audio = c.resolve<Audio>();
        physics = c.resolve<Physics>();
        EXPECT_FALSE(audio.expired());
    }
    EXPECT_EQ(journal->with(".dispose"),
              (std::vector<std::string>{"Physics.dispose", "Audio.dispose"}));
    EXPECT_TRUE(audio.expired());
    EXPECT_TRUE(physics.expired());

    // The second phase disposes by hand and then lets the destructor run as well. The lines of the
    // first phase are dropped so that the single expected "Audio.dispose" proves the destructor
    // did not dispose again.
    journal->lines.clear();
    {
        Container c;
        c.bindInstance(journal);
        c.bindSingle<Audio>(recorder<Audio>("Audio")).disposed();
        c.build();
        c.dispose();
    }
    EXPECT_EQ(journal->with(".dispose"), (std::vector<std::string>{"Audio.dispose"}));
}

// Two services that point at each other through fields, each checking at Initialize that its
// peer is already in place.
struct Cup : engine::Initializable {
    explicit Cup(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void Initialize() override {
        // The text records what was true at the moment of the call. A peer that is filled in only
        // later would leave "Cup.init-without-flag" in the journal and fail the comparison, even
        // if the pointer is right by the end.
        journal->note(flag != nullptr ? "Cup.init" : "Cup.init-without-flag");
    }
    std::shared_ptr<Journal> journal;
    // A plain pointer, because the container owns both objects; shared pointers in both directions
    // would keep the pair alive forever. Writing "struct Flag" here also declares the type, which
    // is defined only further down.
    struct Flag* flag = nullptr;
};
struct Flag : engine::Initializable {
    explicit Flag(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void Initialize() override {
        journal->note(cup != nullptr ? "Flag.init" : "Flag.init-without-cup");
    }
    std::shared_ptr<Journal> journal;
    Cup* cup = nullptr;
};
// Role-less, built only because Flag's injection asks for it, after the pass has begun.
struct Wind {
    int strength = 0;
};

TEST_F(ContainerTest, FieldInjectionFillsMutualReferencesBeforeAnyInitialize) {
    container_
        .bindSingle<Cup>([](Container& c) { return std::make_shared<Cup>(c.resolve<Journal>()); })
        .initialised()
        .injectFields([](Cup& cup, Container& c) {
            // Resolving a peer here is fine although the two need each other, since neither
            // factory asks for the other. The note is written after resolve() returns, so finding
            // "Cup.inject" ahead of "Flag.inject" shows that fetching Flag does not run Flag's
            // injector on the spot.
            cup.flag = c.resolve<Flag>().get();
            cup.journal->note("Cup.inject");
        });
    container_.bindSingle<Wind>([](Container&) { return std::make_shared<Wind>(); })
        .injectFields([](Wind& wind, Container& c) {
            wind.strength = 3;
            c.resolve<Journal>()->note("Wind.inject");
        });
    container_
        .bindSingle<Flag>([](Container& c) { return std::make_shared<Flag>(c.resolve<Journal>()); })
        .initialised()
        .injectFields([](Flag& flag, Container& c) {
            flag.cup = c.resolve<Cup>().get();
            flag.journal->note("Flag.inject");
            // The result is dropped; the call is there to make Wind come into being while
            // injection is under way. Flag writes its note first, so "Wind.inject" must follow
            // "Flag.inject", and it must still come before the first Initialize.
            c.resolve<Wind>();
        });

    ASSERT_NO_THROW(container_.build());
    container_.initialise();

    // Compares the whole journal rather than one suffix, because the point is the order between
    // two kinds of event: all three injections come first, then the two Initialize calls.
    EXPECT_EQ(journal_->lines, (std::vector<std::string>{"Cup.inject", "Flag.inject", "Wind.inject",
                                                         "Cup.init", "Flag.init"}));
    auto cup = container_.resolve<Cup>();
    auto flag = container_.resolve<Flag>();
    EXPECT_EQ(cup->flag, flag.get());
    EXPECT_EQ(flag->cup, cup.get());
    EXPECT_EQ(container_.resolve<Wind>()->strength, 3);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

// A role-less binding first asked for after build() still gets its fields, exactly once.
TEST_F(ContainerTest, LateResolvedBindingIsInjectedWhenBuilt) {
    int injections = 0;
    // The counter is captured by reference and ends with the test body, while container_ lives on
    // in the fixture, so this injector must not run after the test returns. The count goes from 0
    // after build() to 1 at the first resolve, and the second resolve must leave it at 1.
    container_.bindSingle<Wind>([](Container&) { return std::make_shared<Wind>(); })
        .injectFields([&injections](Wind& wind, Container&) {
            ++injections;
            wind.strength = 5;
        });
    container_.build();
    EXPECT_EQ(injections, 0);
    EXPECT_EQ(container_.resolve<Wind>()->strength, 5);
    container_.resolve<Wind>();
    EXPECT_EQ(injections, 1);
}

struct Scoreboard : engine::Initializable, engine::Tickable, engine::Disposable {
    static inline int made = 0;
    Scoreboard() { ++made; }
    void Initialize() override { ++initialises; }
    void Tick() override { ++ticks; }
    void Dispose() override { ++disposes; }
    int initialises = 0, ticks = 0, disposes = 0;
};
// The interface other services depend on; bound to the same Scoreboard object.
struct ScoreSource : engine::Initializable {};
struct ScoreboardView : ScoreSource {
    explicit ScoreboardView(std::shared_ptr<Scoreboard> b) : board(std::move(b)) {}
    void Initialize() override { ++board->initialises; }
    std::shared_ptr<Scoreboard> board;
};

TEST_F(ContainerTest, OneInstancePerBindingUnderEveryRole) {
    // A static counter outlives each test and each repeat of it in the same process, so it has to
    // start from zero here for the check against 1 to hold.
    Scoreboard::made = 0;
    container_.bindSingle<Scoreboard>([](Container&) { return std::make_shared<Scoreboard>(); })
        .initialised()
        .ticked()
        .disposed();
    container_.build();
    auto first = container_.resolve<Scoreboard>();
    auto second = container_.resolve<Scoreboard>();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(Scoreboard::made, 1);

    container_.initialise();
    // Must come before dispose(), since a disposed container is expected to ignore ticks and the
    // count would stay at 0.
    container_.tick();
    container_.dispose();
    EXPECT_EQ(first->initialises, 1);
    EXPECT_EQ(first->ticks, 1);
    EXPECT_EQ(first->disposes, 1);
}

// An object reachable through two bindings with the same role is called once.
struct Green : engine::Initializable {
    void Initialize() override { ++initialises; }
    int initialises = 0;
};
struct Hazard : engine::Initializable {};
struct Bunker : Hazard {
    explicit Bunker(std::shared_ptr<Green> g) : green(std::move(g)) {}
    void Initialize() override { ++initialises; }
    std::shared_ptr<Green> green;
    int initialises = 0;
};

TEST_F(ContainerTest, AliasBindingsShareTheInstanceAndItsRoleCalls) {
    container_.bindSingle<Green>([](Container&) { return std::make_shared<Green>(); })
        .initialised();
    container_
        .bindSingle<Bunker>(
            [](Container& c) { return std::make_shared<Bunker>(c.resolve<Green>()); })
        .initialised();
    // The alias makes nothing: it hands on the Bunker's shared pointer, converted to its Hazard
    // base. Both bindings carry the initialised role, so a container that called once per binding
    // would bring bunker->initialises to 2, while the test wants 1.
    container_.bindSingle<Hazard>([](Container& c) { return c.resolve<Bunker>(); }).initialised();
    container_.build();
    container_.initialise();

    auto bunker = container_.resolve<Bunker>();
    // The two resolves return different pointer types, so the Bunker is cast to its Hazard base
    // before the addresses are compared.
    EXPECT_EQ(container_.resolve<Hazard>().get(), static_cast<Hazard*>(bunker.get()));
    EXPECT_EQ(bunker->green.get(), container_.resolve<Green>().get());
    EXPECT_EQ(bunker->initialises, 1);
    EXPECT_EQ(bunker->green->initialises, 1);
}

struct Idle {
    static inline int made = 0;
    Idle() { ++made; }
};
struct Needed {
    static inline int made = 0;
    Needed() { ++made; }
};
struct NeedsNeeded : engine::Initializable {
    explicit NeedsNeeded(std::shared_ptr<Needed> n) : needed(std::move(n)) {}
    void Initialize() override {}
    std::shared_ptr<Needed> needed;
};

TEST_F(ContainerTest, RolelessBindingIsBuiltOnlyWhenAskedFor) {
    Idle::made = 0;
    Needed::made = 0;
    container_.bindSingle<Idle>([](Container&) { return std::make_shared<Idle>(); });
    container_.bindSingle<Needed>([](Container&) { return std::make_shared<Needed>(); });
    container_
        .bindSingle<NeedsNeeded>(
            [](Container& c) { return std::make_shared<NeedsNeeded>(c.resolve<Needed>()); })
        .initialised();
    // Only NeedsNeeded has a role. Its factory resolves Needed, which takes that counter to 1,
    // while Idle stays at 0 until the test asks for it below.
    container_.build();
    container_.initialise();
    EXPECT_EQ(Idle::made, 0);
    EXPECT_EQ(Needed::made, 1);

    auto idle = container_.resolve<Idle>();
    EXPECT_EQ(Idle::made, 1);
    EXPECT_EQ(container_.resolve<Idle>().get(), idle.get());
}

// Wiring for the cycle test: Tee -> Fairway -> Rough -> Tee.
struct Fairway;
struct Rough;
struct Tee : engine::Initializable {
    explicit Tee(std::shared_ptr<Fairway> f) : next(std::move(f)) {}
    void Initialize() override {}
    // A shared_ptr member may point to a type that is only declared so far, which is what lets the
    // three types form a ring. The objects themselves are made in the factories of the test, where
    // all three types are complete.
    std::shared_ptr<Fairway> next;
};
struct Fairway {
    explicit Fairway(std::shared_ptr<Rough> r) : next(std::move(r)) {}
    std::shared_ptr<Rough> next;
};
struct Rough {
    explicit Rough(std::shared_ptr<Tee> t) : next(std::move(t)) {}
    std::shared_ptr<Tee> next;
};

TEST_F(ContainerTest, ConstructionCycleIsAWiringError) {
    container_
        .bindSingle<Tee>([](Container& c) { return std::make_shared<Tee>(c.resolve<Fairway>()); })
        .initialised();
    container_.bindSingle<Fairway>(
        [](Container& c) { return std::make_shared<Fairway>(c.resolve<Rough>()); });
    container_.bindSingle<Rough>(
        [](Container& c) { return std::make_shared<Rough>(c.resolve<Tee>()); });

    // Tee has the only role, so the chain starts there: its factory asks for Fairway, that one for
    // Rough, and Rough for Tee, which is still being made. The exception passes up through all
    // three factories, yet it must leave a single line in the log.
    EXPECT_THROW(container_.build(), std::logic_error);
    ASSERT_EQ(engine::Log::errorCount(), 1u) << "one error line for the cycle, not one per level";
    EXPECT_TRUE(engine::Log::contains(
        "construction cycle: (anonymous namespace)::Tee -> (anonymous namespace)::Fairway -> "
        "(anonymous namespace)::Rough -> (anonymous namespace)::Tee"))
        << engine::Log::errors().front();
}

struct Unbound {};
struct Ball {};
struct SunkSignal {
    int count = 0;
};
struct Rolling : engine::Tickable {
    void Tick() override {}
};

// One row of the table. The action gets a fresh container and has to end in the failing call. An
// earlier step that threw would also satisfy the exception check, so expectedInLog is what ties
// the failure to the intended mistake.
struct WiringErrorCase {
    const char* name;
    std::function<void(Container&)> action;
    const char* expectedInLog;
};

class ContainerWiringErrors : public ::testing::TestWithParam<WiringErrorCase> {};

TEST_P(ContainerWiringErrors, LogsAndThrowsLogicError) {
    engine::Log::clear();
    engine::Log::setEcho(false);
    Container c;
    EXPECT_THROW(GetParam().action(c), std::logic_error);
    // Put back before the assertion below, because a failing ASSERT_EQ returns from the test at
    // once and would leave the echo off for the tests that follow.
    engine::Log::setEcho(true);
    ASSERT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::contains(GetParam().expectedInLog)) << engine::Log::errors().front();
}

auto makeBall = [](Container&) { return std::make_shared<Ball>(); };
// Accepts the extra arguments because bindFactory passes them, but never reads any. A later test
// depends on that: with no argument asked for, whatever is given must be refused.
auto makeBallWith = [](Container&, const ExtraArgs&) { return std::make_shared<Ball>(); };

INSTANTIATE_TEST_SUITE_P(
    Container, ContainerWiringErrors,
    ::testing::Values(
        WiringErrorCase{"ResolveUnbound", [](Container& c) { c.resolve<Unbound>(); },
                        "no binding for (anonymous namespace)::Unbound"},
        WiringErrorCase{"ResolveFactoryType",
                        [](Container& c) {
                            // Ball is bound, only in the wrong way for resolve(), so the message
                            // has to say so instead of claiming that there is no binding. The
                            // reverse mistake, create() on a single binding, gets the same text as
                            // an unbound type.
                            c.bindFactory<Ball>(makeBallWith);
                            c.resolve<Ball>();
                        },
                        "Ball is bound as a factory"},
        WiringErrorCase{"CreateUnbound", [](Container& c) { c.create<Unbound>(); },
                        "no factory bound for (anonymous namespace)::Unbound"},
        WiringErrorCase{"CreateSingleType",
                        [](Container& c) {
                            c.bindSingle<Ball>(makeBall);
                            c.create<Ball>();
                        },
                        "no factory bound for (anonymous namespace)::Ball"},
        WiringErrorCase{"FactoryHandleForUnbound", [](Container& c) { c.factory<Unbound>(); },
                        "no factory bound for (anonymous namespace)::Unbound"},
        WiringErrorCase{"EmptyFactoryHandle", [](Container&) { engine::Factory<Ball>{}.create(); },
                        "empty Factory"},
        WiringErrorCase{"SingleBoundTwice",
                        [](Container& c) {
                            c.bindSingle<Ball>(makeBall);
                            c.bindSingle<Ball>(makeBall);
                        },
                        "Ball bound twice"},
        WiringErrorCase{"InstanceAfterSingle",
                        [](Container& c) {
                            c.bindSingle<Ball>(makeBall);
                            // Instances, singles and factories share one set of keys, so a type
                            // can be bound only once, whichever of the three calls is used.
                            c.bindInstance(std::make_shared<Ball>());
                        },
                        "Ball bound twice"},
        WiringErrorCase{"FactoryAfterSingle",
                        [](Container& c) {
                            c.bindSingle<Ball>(makeBall);
                            c.bindFactory<Ball>(makeBallWith);
                        },
                        "Ball bound twice"},
        WiringErrorCase{"SingleFactoryReturnsNull",
                        [](Container& c) {
                            // Binding such a factory is no error in itself. The null can be
                            // noticed only when the factory runs, so the row needs the resolve()
                            // after it.
                            c.bindSingle<Ball>([](Container&) { return std::shared_ptr<Ball>(); });
                            c.resolve<Ball>();
                        },
                        "factory of (anonymous namespace)::Ball returned null"},
        WiringErrorCase{"FactoryReturnsNull",
                        [](Container& c) {
                            c.bindFactory<Ball>([](Container&, const ExtraArgs&) {
                                return std::shared_ptr<Ball>();
                            });
                            c.create<Ball>();
                        },
                        "factory of (anonymous namespace)::Ball returned null"},
        WiringErrorCase{"SingleBoundAfterBuild",
                        [](Container& c) {
                            c.build();
                            c.bindSingle<Ball>(makeBall);
                        },
                        "Ball bound after build()"},
        WiringErrorCase{"RoleAddedAfterBuild",
                        [](Container& c) {
                            // Keeps the reference that the role calls are normally chained on and
                            // uses it again after build(). It must remain usable across build()
                            // for the late ticked() to be reported.
                            auto& rolling = c.bindSingle<Rolling>(
                                [](Container&) { return std::make_shared<Rolling>(); });
                            c.build();
                            rolling.ticked();
                        },
                        "ticked() on (anonymous namespace)::Rolling after build()"},
        WiringErrorCase{"TickBeforeBuild", [](Container& c) { c.tick(); }, "tick() before build()"},
        WiringErrorCase{"UndeclaredSignal", [](Container& c) { c.signal<SunkSignal>(); },
                        "SunkSignal was never declared"},
        WiringErrorCase{"SignalDeclaredTwice",
                        [](Container& c) {
                            c.declareSignal<SunkSignal>();
                            c.declareSignal<SunkSignal>();
                        },
                        "SunkSignal declared twice"}),
    [](const ::testing::TestParamInfo<WiringErrorCase>& row) { return row.param.name; });

// A state made per shot: container services plus extra arguments matched by type.
struct Clock {};
struct ShotState {
    // Each get() looks for a value of the type of its default: false asks for a bool, 0.25f for a
    // float, 1 for an int. The string has to name its type, because "idle" alone is a character
    // array. With ExtraArgs{0.5f} only delay changes, to 0.5, and the rest keep their defaults.
    ShotState(std::shared_ptr<Clock> c, const ExtraArgs& extra)
        : clock(std::move(c)),
          groundTouch(extra.get(false)),
          delay(extra.get(0.25f)),
          label(extra.get<std::string>("idle")),
          strokes(extra.get(1)) {}
    std::shared_ptr<Clock> clock;
    bool groundTouch;
    float delay;
    std::string label;
    int strokes;
};

// Has to run before build(), like any other binding. Clock is a single and ShotState a factory, so
// separate states are expected to share one clock.
void bindShotState(Container& c) {
    c.bindSingle<Clock>([](Container&) { return std::make_shared<Clock>(); });
    c.bindFactory<ShotState>([](Container& container, const ExtraArgs& extra) {
        return std::make_shared<ShotState>(container.resolve<Clock>(), extra);
    });
}

struct ExtraArgsCase {
    const char* name;
    ExtraArgs extra;
    bool groundTouch;
    float delay;
    std::string label;
    int strokes;
};

class ContainerFactoryArgs : public ::testing::TestWithParam<ExtraArgsCase> {};

TEST_P(ContainerFactoryArgs, MatchedByTypeWithDefaults) {
    Container c;
    bindShotState(c);
    const ExtraArgsCase& expected = GetParam();
    // Called without build(): making an object through a factory needs only the bindings it uses.
    std::shared_ptr<ShotState> state = c.create<ShotState>(expected.extra);
    EXPECT_EQ(state->groundTouch, expected.groundTouch);
    EXPECT_FLOAT_EQ(state->delay, expected.delay);
    EXPECT_EQ(state->label, expected.label);
    EXPECT_EQ(state->strokes, expected.strokes);
}

// In FirstOfSameTypeWins the values 7, 9, 1.0f and 2.0f give 7 strokes and a delay of 1.0. The
// unused 9 and 2.0f raise no error, since their types are asked for; only a value whose type
// nobody asks for is refused.
INSTANTIATE_TEST_SUITE_P(
    Container, ContainerFactoryArgs,
    ::testing::Values(
        ExtraArgsCase{"NoneGivesDefaults", ExtraArgs{}, false, 0.25f, "idle", 1},
        ExtraArgsCase{"AllInOneOrder", ExtraArgs{true, 2.5f, std::string("aim"), 4}, true, 2.5f,
                      "aim", 4},
        ExtraArgsCase{"AllInAnotherOrder", ExtraArgs::of(4, std::string("aim"), 2.5f, true), true,
                      2.5f, "aim", 4},
        ExtraArgsCase{"MissingOnesDefault", ExtraArgs{0.5f}, false, 0.5f, "idle", 1},
        ExtraArgsCase{"FirstOfSameTypeWins", ExtraArgs{7, 9, 1.0f, 2.0f}, false, 1.0f, "idle", 7},
        ExtraArgsCase{"LiteralIsAString", ExtraArgs{"putt"}, false, 0.25f, "putt", 1}),
    [](const ::testing::TestParamInfo<ExtraArgsCase>& row) { return row.param.name; });

// Exact types only, and an argument no parameter takes is a wiring error that says which
// argument it was and what the parameters are, never a silent default.
struct Target {
    virtual ~Target() = default;
};
struct Pin : Target {};
struct Swing {
    // The order of these reads sets the parameter numbers in the error text: 0 is the float, 1 the
    // string, 2 the pointer. Members are initialised in the order they are declared, so moving a
    // field changes the numbers and breaks the expected messages.
    explicit Swing(const ExtraArgs& extra)
        : power(extra.get(1.0f)),
          club(extra.get<std::string>("iron")),
          target(extra.get<std::shared_ptr<Target>>(nullptr)) {}
    float power;
    std::string club;
    std::shared_ptr<Target> target;
};

struct ArgMatchCase {
    const char* name;
    ExtraArgs extra;
    // Empty when the arguments match; else what the error line must say.
    std::vector<std::string> error;
    // These three repeat the defaults that Swing falls back on, so a row spells out only what its
    // arguments change.
    float power = 1.0f;
    std::string club = "iron";
    bool aimed = false;
};

class ContainerArgMatching : public ::testing::TestWithParam<ArgMatchCase> {};

TEST_P(ContainerArgMatching, MatchesExactTypesOrNamesTheMismatch) {
    const ArgMatchCase& row = GetParam();
    Container c;
    c.bindFactory<Swing>(
        [](Container&, const ExtraArgs& extra) { return std::make_shared<Swing>(extra); });
    engine::Log::clear();
    if (row.error.empty()) {
        std::shared_ptr<Swing> swing = c.create<Swing>(row.extra);
        EXPECT_FLOAT_EQ(swing->power, row.power);
        EXPECT_EQ(swing->club, row.club);
        EXPECT_EQ(swing->target != nullptr, row.aimed);
        EXPECT_EQ(engine::Log::errorCount(), 0u);
        return;
    }
    engine::Log::setEcho(false);
    EXPECT_THROW(c.create<Swing>(row.extra), std::logic_error);
    engine::Log::setEcho(true);
    ASSERT_EQ(engine::Log::errorCount(), 1u);
    const std::string& line = engine::Log::errors().front();
    EXPECT_TRUE(engine::Log::contains("container: (anonymous namespace)::Swing: ")) << line;
    // The parts are looked for one by one, so a row can leave out text between them or cut a long
    // type name short, as the string view row does.
    for (const std::string& part : row.error)
        EXPECT_TRUE(engine::Log::contains(part)) << "missing \"" << part << "\" in: " << line;
}

// The list as it reads when no argument was matched. A parameter that did get a value is listed
// without the remark in brackets, so rows with a partial match spell out their own text.
const char* const kParameters =
    "its parameters: 0 float (took its default), 1 std::string (took its default), "
    "2 std::shared_ptr<(anonymous namespace)::Target> (took its default)";

// SeveralLeftOver shows how arguments are numbered: of 0.5f, true, "wood" and 3L, the float at 0
// and the string at 2 are taken, so the message names 1 and 3. The numbers are places in the given
// list, not in the list of leftovers.
INSTANTIATE_TEST_SUITE_P(
    Container, ContainerArgMatching,
    ::testing::Values(
        ArgMatchCase{"FloatForFloat", ExtraArgs{0.5f}, {}, 0.5f},
        ArgMatchCase{"DoubleForFloat",
                     ExtraArgs::of(0.5),
                     {"extra argument 0 (double) matches no parameter", kParameters}},
        ArgMatchCase{"IntForFloat",
                     ExtraArgs::of(2),
                     {"extra argument 0 (int) matches no parameter", kParameters}},
        ArgMatchCase{"LiteralForString", ExtraArgs{"driver"}, {}, 1.0f, "driver"},
        ArgMatchCase{"StringViewForString",
                     ExtraArgs::of(std::string_view("driver")),
                     {"extra argument 0 (std::basic_string_view<char", "1 std::string (took"}},
        ArgMatchCase{"BaseSharedPtrForBase",
                     ExtraArgs::of(std::shared_ptr<Target>(std::make_shared<Pin>())),
                     {},
                     1.0f,
                     "iron",
                     true},
        // shared_ptr<Pin> would convert in a call, but the bag matches types exactly: the
        // caller is told to hand over a shared_ptr<Target>.
        ArgMatchCase{"DerivedSharedPtrForBase",
                     ExtraArgs::of(std::make_shared<Pin>()),
                     {"extra argument 0 (std::shared_ptr<(anonymous namespace)::Pin>)",
                      "2 std::shared_ptr<(anonymous namespace)::Target> (took its default)"}},
        // Every mismatch is named, the matched ones are not.
        ArgMatchCase{"SeveralLeftOver",
                     ExtraArgs::of(0.5f, true, std::string("wood"), 3L),
                     {"extra argument 1 (bool), argument 3 (long) matches no parameter",
                      "its parameters: 0 float, 1 std::string, 2 std::shared_ptr"}}),
    [](const ::testing::TestParamInfo<ArgMatchCase>& row) { return row.param.name; });

TEST(ContainerArgMatching, FactoryThatTakesNoArgumentsRefusesAnyAndEachCreateStartsAfresh) {
    Container c;
    c.bindFactory<Ball>(makeBallWith);
    engine::Log::clear();
    engine::Log::setEcho(false);
    EXPECT_THROW(c.create<Ball>(ExtraArgs{true}), std::logic_error);
    EXPECT_TRUE(engine::Log::contains(
        "container: (anonymous namespace)::Ball: extra argument 0 (bool) matches no parameter; "
        "it takes no extra arguments"))
        << engine::Log::errors().front();

    // What an earlier object asked for does not vouch for the next one's arguments.
    c.bindFactory<Swing>(
        [](Container&, const ExtraArgs& extra) { return std::make_shared<Swing>(extra); });
    // The same arguments go to two factories. Swing reads the float and gets 0.5; Ball reads
    // nothing and must refuse it, even though the value was used a moment ago. With the earlier
    // refusal of true, that makes the two errors counted at the end.
    const ExtraArgs shared{0.5f};
    EXPECT_FLOAT_EQ(c.create<Swing>(shared)->power, 0.5f);
    EXPECT_THROW(c.create<Ball>(shared), std::logic_error);
    engine::Log::setEcho(true);
    EXPECT_EQ(engine::Log::errorCount(), 2u);
}

TEST(ContainerExtraArgs, HasAndSizeFollowTheGivenValues) {
    // The repeated bool is deliberate: size() counts values, not distinct types, so it must be 3.
    // The has<int>() check confirms that a bool does not pass for an int.
    const ExtraArgs extra{true, std::string("a"), true};
    EXPECT_EQ(extra.size(), 3u);
    EXPECT_TRUE(extra.has<bool>());
    EXPECT_TRUE(extra.has<std::string>());
    EXPECT_FALSE(extra.has<int>());
    EXPECT_TRUE(ExtraArgs{}.empty());
    EXPECT_FALSE(ExtraArgs{}.has<bool>());
}

// A service that keeps a factory handle and makes states later.
struct ShotController {
    explicit ShotController(engine::Factory<ShotState> f) : states(std::move(f)) {}
    engine::Factory<ShotState> states;
};

TEST(ContainerFactory, NewObjectPerCallWithTheSharedSingletons) {
    Container c;
    bindShotState(c);
    c.bindSingle<ShotController>([](Container& container) {
        // The handle is requested while the controller is being made, so ShotState has to be bound
        // by then; asking for a handle to an unbound type throws.
        return std::make_shared<ShotController>(container.factory<ShotState>());
    });
    c.build();

    auto first = c.create<ShotState>();
    auto second = c.create<ShotState>(ExtraArgs{true});
    auto controller = c.resolve<ShotController>();
    // Copies the handle and makes it const to show that a copy works as well as the original and
    // that create() does not need a mutable handle. The state it makes must still receive the
    // container's one Clock.
    const engine::Factory<ShotState> copy = controller->states;
    auto third = copy.create(ExtraArgs::of(0.5f));

    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(second.get(), third.get());
    EXPECT_NE(first.get(), third.get());
    const Clock* clock = c.resolve<Clock>().get();
    EXPECT_EQ(first->clock.get(), clock);
    EXPECT_EQ(second->clock.get(), clock);
    EXPECT_EQ(third->clock.get(), clock);
    EXPECT_TRUE(second->groundTouch);
    EXPECT_FLOAT_EQ(third->delay, 0.5f);
}

TEST(ContainerSignals, OneInstancePerDeclaredType) {
    Container c;
    // A reference, not a copy, so the increment made inside the Ball factory shows up here. The
    // address check below then confirms that signal() hands out this very object.
    SunkSignal& declared = c.declareSignal<SunkSignal>();
    c.bindSingle<Ball>([](Container& container) {
        ++container.signal<SunkSignal>().count;
        return std::make_shared<Ball>();
    });
    c.resolve<Ball>();
    EXPECT_EQ(&c.signal<SunkSignal>(), &declared);
    EXPECT_EQ(declared.count, 1);
}

struct Spinner : engine::Tickable {
    // Must not allocate, because the test below counts every heap allocation made while ticking,
    // including those of the services.
    void Tick() override { ++ticks; }
    int ticks = 0;
};
struct Drifter : engine::Tickable {
    void Tick() override { ++ticks; }
    int ticks = 0;
};

TEST(ContainerTick, MakesNoHeapAllocation) {
    Container c;
    c.bindSingle<Spinner>([](Container&) { return std::make_shared<Spinner>(); }).ticked();
    c.bindSingle<Drifter>([](Container&) { return std::make_shared<Drifter>(); }).ticked();
    c.build();
    auto spinner = c.resolve<Spinner>();
    auto drifter = c.resolve<Drifter>();

    // Read after build() and the two resolves, so that their allocations are not counted. Nothing
    // but the ticks may stand between the two readings, and the checks wait until both are taken.
    const std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 1000; ++i)
        c.tick();
    const std::uint64_t after = engine::allocationCount();

    EXPECT_EQ(after, before);
    // Guards against an empty success: a tick() that did nothing would not allocate either, so
    // each service must have been reached all 1000 times.
    EXPECT_EQ(spinner->ticks, 1000);
    EXPECT_EQ(drifter->ticks, 1000);
}

}  // namespace

TEST(ContainerExtraArgsOrder, SeveralValuesOfOneTypeAreReadInOrder) {
    engine::ExtraArgs args(1, 2.5f, std::string("x"), -4.0f);
    // The index counts only values of the requested type. Among 1, 2.5f, "x" and -4.0f the floats
    // are 2.5 at index 0 and -4.0 at index 1, whatever stands between them. The last float read
    // uses 9.0 as its default because no argument has that value.
    EXPECT_FLOAT_EQ(args.nth<float>(0, 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(args.nth<float>(1, 0.0f), -4.0f);
    EXPECT_FLOAT_EQ(args.nth<float>(2, 9.0f), 9.0f);  // past the last one: the default
    EXPECT_EQ(args.nth<int>(0, 0), 1);
}
