// GameEvent and GameTestEvent: safe firing with nobody listening, listener order, removal,
// an event fired from inside another's handler, and the script triggers for the debug hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/command_hooks.h"
#include "engine/core/log.h"
#include "engine/core/multicast.h"
#include "game/flow/game_event.h"

namespace {

using Vantry::GameEvent;
using Vantry::GameTestEvent;

// Checks that the static events of GameEvent and GameTestEvent can be fired with or without
// listeners and that script triggers reach them. The events are shared static state, so the
// fixture resets both sets around each test and no subscription outlives the local listener it
// points to. Tests subscribe Listener members or free functions, fire an event and compare what
// was logged. GameTestEventTriggers adds its own CommandHooks, whose trigger calls end in the same
// static events. The free functions have no object to write to, so they report through globals
// that a test must set or clear before firing.
class GameEventTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameEvent::Reset();
        GameTestEvent::Reset();
        // The tests compare errorCount with fixed numbers, so lines left by an earlier test would
        // break them.
        engine::Log::clear();
    }
    void TearDown() override {
        // The listeners are locals of the test body and are already gone here, so their
        // subscriptions must be dropped before another test fires an event.
        GameEvent::Reset();
        GameTestEvent::Reset();
    }
};

// Stands in for a service that listens with member handlers, writing what it heard to a log
// shared with the other listeners so the order across listeners shows.
struct Listener {
    std::string name;
    // Not owned. The vector has to outlive the subscriptions, because each handler writes through
    // this pointer without a check.
    std::vector<std::string>* heard;
    void NewSpot() { heard->push_back(name + ".NewSpot"); }
    void RestartGame() { heard->push_back(name + ".RestartGame"); }
    // The flag goes into the text, so a comparison also shows that the argument arrived unchanged.
    void RestartLevel(bool isReActiveCoin) {
        heard->push_back(name + ".RestartLevel(" + (isReActiveCoin ? "true" : "false") + ")");
    }
    void LevelComplete(bool isGroundTouch) {
        heard->push_back(name + ".LevelComplete(" + (isGroundTouch ? "true" : "false") + ")");
    }
    void GameOverFromClose() { heard->push_back(name + ".GameOverFromClose"); }
};

// Runs straight after the fixture's reset, when no test has subscribed anything. Returning from
// each call without a crash is half of the check; the empty error log is the other half.
TEST_F(GameEventTest, FiringWithNobodyListeningDoesNothing) {
    GameEvent::OnLevelComplete.invoke(true);
    GameEvent::OnGameOverFromClose.invoke();
    GameEvent::OnOutOfBounds.invoke();
    GameEvent::OnTimeUp.invoke();
    GameEvent::OnNewSpot.invoke();
    GameEvent::OnRestartLevel.invoke(false);
    GameEvent::OnRestartGame.invoke();
    GameTestEvent::RestartLevel.invoke();
    GameTestEvent::RestartNewGame.invoke();
    GameTestEvent::GameOver.invoke();
    GameTestEvent::GameOverWithGift.invoke();
    GameTestEvent::GameOverWithVideo.invoke();
    GameTestEvent::OutOfBounds.invoke();
    GameTestEvent::OnTimeUp.invoke();
    GameTestEvent::LevelComplete.invoke(true);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(GameEventTest, AfterEveryoneUnsubscribedFiringStillDoesNothing) {
    std::vector<std::string> heard;
    Listener controller{"GameController", &heard};
    GameEvent::OnNewSpot.add(&controller, &Listener::NewSpot);
    GameEvent::OnRestartLevel.add(&controller, &Listener::RestartLevel);
    // Removal names the same object and member pair that was added; both are needed to find the
    // entry.
    GameEvent::OnNewSpot.remove(&controller, &Listener::NewSpot);
    GameEvent::OnRestartLevel.remove(&controller, &Listener::RestartLevel);
    GameEvent::OnNewSpot.invoke();
    GameEvent::OnRestartLevel.invoke(true);
    EXPECT_TRUE(heard.empty());
    // The count includes a handler that is there from the reset: 1 at first, 2 after the add, and
    // 1 again after the remove.
    EXPECT_EQ(GameEvent::OnNewSpot.size(), 1u) << "the do-nothing handler stays";
}

TEST_F(GameEventTest, TheControllerHearsBeforeTheThemesController) {
    std::vector<std::string> heard;
    Listener controller{"GameController", &heard};
    Listener themes{"ThemesController", &heard};
    // The controller initialises first, so it subscribes first.
    GameEvent::OnNewSpot.add(&controller, &Listener::NewSpot);
    GameEvent::OnRestartGame.add(&controller, &Listener::RestartGame);
    GameEvent::OnRestartLevel.add(&controller, &Listener::RestartLevel);
    GameEvent::OnNewSpot.add(&themes, &Listener::NewSpot);
    GameEvent::OnRestartGame.add(&themes, &Listener::RestartGame);
    GameEvent::OnRestartLevel.add(&themes, &Listener::RestartLevel);

    // The three events fire one after another, so the shared log must come in pairs: both
    // listeners of one event before the first listener of the next.
    GameEvent::OnNewSpot.invoke();
    GameEvent::OnRestartGame.invoke();
    GameEvent::OnRestartLevel.invoke(false);
    EXPECT_EQ(heard,
              (std::vector<std::string>{
                  "GameController.NewSpot", "ThemesController.NewSpot",
                  "GameController.RestartGame", "ThemesController.RestartGame",
                  "GameController.RestartLevel(false)", "ThemesController.RestartLevel(false)"}));
}

TEST_F(GameEventTest, RemovingOneHandlerKeepsTheOthersInOrder) {
    std::vector<std::string> heard;
    Listener first{"First", &heard};
    Listener second{"Second", &heard};
    Listener third{"Third", &heard};
    GameEvent::OnLevelComplete.add(&first, &Listener::LevelComplete);
    GameEvent::OnLevelComplete.add(&second, &Listener::LevelComplete);
    GameEvent::OnLevelComplete.add(&third, &Listener::LevelComplete);

    // Takes out the middle of three, so a removal that swapped the last entry into the gap, or
    // dropped a neighbour, would show in the log.
    GameEvent::OnLevelComplete.remove(&second, &Listener::LevelComplete);
    GameEvent::OnLevelComplete.invoke(true);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"First.LevelComplete(true)", "Third.LevelComplete(true)"}));

    // Removing what is not there changes nothing.
    heard.clear();
    GameEvent::OnLevelComplete.remove(&second, &Listener::LevelComplete);
    GameEvent::OnLevelComplete.invoke(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"First.LevelComplete(false)",
                                               "Third.LevelComplete(false)"}));
}

TEST_F(GameEventTest, ResetDropsEverySubscriber) {
    std::vector<std::string> heard;
    Listener controller{"GameController", &heard};
    GameEvent::OnNewSpot.add(&controller, &Listener::NewSpot);
    // One event of each class gets a subscriber, since each class has its own Reset.
    GameTestEvent::LevelComplete.add(&controller, &Listener::LevelComplete);
    GameEvent::Reset();
    GameTestEvent::Reset();
    GameEvent::OnNewSpot.invoke();
    GameTestEvent::LevelComplete.invoke(true);
    EXPECT_TRUE(heard.empty());
    // A reset event holds 1 handler, not 0: the do-nothing one is there again and the controller's
    // is gone.
    EXPECT_EQ(GameEvent::OnNewSpot.size(), 1u);
    EXPECT_EQ(GameTestEvent::LevelComplete.size(), 1u);
}

// The side bounds end a run: the controller's OutOfBounds fires OnGameOverFromClose from
// inside its handler, and every game-over listener has run before it goes on.
std::vector<std::string>* g_heard = nullptr;

// The begin and end lines bracket the nested call, so the log shows whether the inner listeners
// ran before invoke returned.
void controllerOutOfBounds() {
    g_heard->push_back("OutOfBounds: begin");
    GameEvent::OnGameOverFromClose.invoke();
    g_heard->push_back("OutOfBounds: end");
}
// Subscribed after the controller's handler, so its line must come after "OutOfBounds: end".
void laterOutOfBoundsListener() {
    g_heard->push_back("later OutOfBounds listener");
}

TEST_F(GameEventTest, AnEventFiredInsideAnotherRunsAllItsListenersFirst) {
    std::vector<std::string> heard;
    // The free handlers use this pointer unchecked, so it is set before anything fires.
    g_heard = &heard;
    Listener controller{"GameController", &heard};
    Listener other{"Other", &heard};
    GameEvent::OnOutOfBounds.add(&controllerOutOfBounds);
    GameEvent::OnOutOfBounds.add(&laterOutOfBoundsListener);
    GameEvent::OnGameOverFromClose.add(&controller, &Listener::GameOverFromClose);
    GameEvent::OnGameOverFromClose.add(&other, &Listener::GameOverFromClose);

    GameEvent::OnOutOfBounds.invoke();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"OutOfBounds: begin", "GameController.GameOverFromClose",
                                        "Other.GameOverFromClose", "OutOfBounds: end",
                                        "later OutOfBounds listener"}));
    // The vector is a local of this test, so the global must not keep its address.
    g_heard = nullptr;
}

class GameTestEventTriggers : public GameEventTest {
  protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp. The base runs first, so the events are
        // reset before the triggers are registered.
        GameEventTest::SetUp();
        Vantry::RegisterGameTestEvents(hooks);
    }
    // A new fixture object is built for each test, so triggers are never registered twice on the
    // same hooks.
    engine::CommandHooks hooks;
};

// Counts calls to countFiring. It is set back to 0 for each case below.
int g_fired = 0;
void countFiring() {
    ++g_fired;
}

// LevelComplete is not in the table because it carries a bool and so has another Multicast type;
// it has its own tests below.
TEST_F(GameTestEventTriggers, EachTriggerFiresItsOwnCallback) {
    struct Case {
        const char* name;
        engine::Multicast<>* callback;
    };
    const Case cases[] = {
        {"GameTestEvent.RestartLevel", &GameTestEvent::RestartLevel},
        {"GameTestEvent.RestartNewGame", &GameTestEvent::RestartNewGame},
        {"GameTestEvent.GameOver", &GameTestEvent::GameOver},
        {"GameTestEvent.GameOverWithGift", &GameTestEvent::GameOverWithGift},
        {"GameTestEvent.GameOverWithVideo", &GameTestEvent::GameOverWithVideo},
        {"GameTestEvent.OutOfBounds", &GameTestEvent::OutOfBounds},
        {"GameTestEvent.OnTimeUp", &GameTestEvent::OnTimeUp},
    };
    for (const Case& c : cases) {
        // Drops countFiring from the previous case's event. Without this, the calls to the other
        // triggers below would still reach it and raise the count.
        GameTestEvent::Reset();
        c.callback->add(&countFiring);
        g_fired = 0;
        ASSERT_TRUE(hooks.callTrigger(c.name, "", false)) << c.name;
        // An argument is ignored.
        ASSERT_TRUE(hooks.callTrigger(c.name, "3", true)) << c.name;
        // One call without an argument and one with "3" make 2.
        EXPECT_EQ(g_fired, 2) << c.name;
        // No other trigger reaches this callback.
        for (const Case& other : cases)
            if (other.callback != c.callback)
                hooks.callTrigger(other.name, "", false);
        // The other six triggers have run by now, and the count must still be 2.
        EXPECT_EQ(g_fired, 2) << c.name;
    }
    EXPECT_FALSE(hooks.hasTrigger("GameTestEvent.Nothing"));
}

// A list and not a single flag, so a test can tell no call, one call and repeated calls apart.
std::vector<bool> g_levelCompletes;
void recordLevelComplete(bool isGroundTouch) {
    g_levelCompletes.push_back(isGroundTouch);
}

TEST_F(GameTestEventTriggers, LevelCompleteReadsItsFlag) {
    g_levelCompletes.clear();
    GameTestEvent::LevelComplete.add(&recordLevelComplete);
    struct Case {
        const char* arg;
        bool hasArg;
        bool expected;
    };
    // A missing argument counts as false. Both spellings with a capital letter and the digits 1
    // and 0 are accepted.
    const Case cases[] = {
        {"", false, false},     {"true", true, true},   {"True", true, true}, {"1", true, true},
        {"false", true, false}, {"False", true, false}, {"0", true, false},
    };
    for (const Case& c : cases) {
        g_levelCompletes.clear();
        hooks.callTrigger("GameTestEvent.LevelComplete", c.arg, c.hasArg);
        // Stops the test before the index below would read an empty list.
        ASSERT_EQ(g_levelCompletes.size(), 1u) << c.arg;
        EXPECT_EQ(g_levelCompletes[0], c.expected) << c.arg;
    }
}

TEST_F(GameTestEventTriggers, LevelCompleteWithABadFlagIsReportedAndFiresNothing) {
    // Keeps the expected error off the console. The line is still recorded, as the count and the
    // text search below show.
    engine::Log::setEcho(false);
    g_levelCompletes.clear();
    GameTestEvent::LevelComplete.add(&recordLevelComplete);
    hooks.callTrigger("GameTestEvent.LevelComplete", "maybe", true);
    engine::Log::setEcho(true);
    EXPECT_TRUE(g_levelCompletes.empty());
    // SetUp cleared the log, so this is the one line from the bad flag.
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::contains("maybe"));
}

}  // namespace
