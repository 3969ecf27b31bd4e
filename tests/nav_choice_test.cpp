// The remote's choice of the next button, on small layouts in reference units (y up).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/nav_choice.h"

namespace {

using engine::NavAction;
using Vantry::BestNavTarget;
using Vantry::NavBox;

NavBox box(float x, float y, float w = 100, float h = 100, bool active = true) {
    NavBox b;
    b.position = {x, y};
    b.size = {w, h};
    b.active = active;
    return b;
}

struct Case {
    std::string what;
    std::vector<NavBox> boxes;  // the current one is boxes[0]
    NavAction key;
    int expected;
};

TEST(NavChoice, PicksTheNeighbourTheScoreFavours) {
    const std::vector<Case> cases = {
        {"level beats an equally far one offset across the move",
         {box(0, 0), box(300, 150), box(300, 0)}, NavAction::Right, 2},
        {"a near one a little off the line beats a far one on it",
         {box(0, 0), box(600, 0), box(250, 40)}, NavAction::Right, 2},
        {"an overlapping one counts its offset at a hundredth",
         {box(0, 0), box(40, 250), box(0, 180, 100, 100, false), box(400, 200)}, NavAction::Up,
         1},
        {"a tie keeps the earlier entry", {box(0, 0), box(-200, -300), box(200, -300)},
         NavAction::Down, 1},
        {"nothing on the pressed side", {box(0, 0), box(-300, 0), box(0, 300)}, NavAction::Right,
         -1},
        {"an inactive candidate is never chosen",
         {box(0, 0), box(0, 200, 100, 100, false), box(0, 400)}, NavAction::Up, 2},
        {"only inactive candidates: none", {box(0, 0), box(0, 200, 100, 100, false)},
         NavAction::Up, -1},
        // Up to one 400 to the side and overlapping in height: dx = 400 - 50 - 50, dy = 0.5,
        // score 30000.5.
        {"at the score limit the pointer stays", {box(0, 0), box(400, 50)}, NavAction::Up, -1},
        {"just inside the limit", {box(0, 0), box(399, 50)}, NavAction::Up, 1},
        {"a second entry for the current button is skipped", {box(0, 0), box(0, 200)},
         NavAction::Up, -1},
        {"confirm is no move", {box(0, 0), box(0, 200)}, NavAction::Confirm, -1},
        {"scale widens the overlap", {box(0, 0, 100, 100), box(140, 300, 100, 100)},
         NavAction::Up, 1},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.what.rfind("a second entry", 0) == 0) {
            static const int same = 0;
            c.boxes[0].button = &same;
            c.boxes[1].button = &same;
        }
        if (c.what.rfind("scale", 0) == 0)
            c.boxes[1].scale = {2.0f, 1.0f};
        EXPECT_EQ(BestNavTarget(c.boxes, 0, c.key), c.expected);
    }
}

// The gift panel: the back button sits up and to the left of the large gift. Counted by the gap
// between their edges it is in reach of Left; a score that adds the gift's half size instead
// of subtracting it went past the limit and left the back button unreachable.
TEST(NavChoice, ALargeCurrentButtonStillReachesItsNeighbour) {
    const std::vector<NavBox> gift = {box(0, 10, 230, 230), box(-400, 240, 92, 92)};
    EXPECT_EQ(BestNavTarget(gift, 0, NavAction::Left), 1);
    EXPECT_EQ(BestNavTarget(gift, 1, NavAction::Right), 0);
}

TEST(NavChoice, AnEmptyListOrAMissingCurrentFindsNothing) {
    const std::vector<NavBox> none;
    EXPECT_EQ(BestNavTarget(none, 0, NavAction::Up), -1);
    const std::vector<NavBox> two = {box(0, 0), box(0, 200)};
    EXPECT_EQ(BestNavTarget(two, 5, NavAction::Up), -1);
}

}  // namespace
