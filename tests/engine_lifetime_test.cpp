// Engines need not end in the reverse order of their start: a test fixture may replace its
// engine by a new one while the old is still alive. The global resource lookups must then go to
// an engine that is still alive, never to one that has ended (that was a use after free).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_material.h"
#include "engine/resources/resources.h"

namespace {

std::unique_ptr<engine::Engine> makeEngine() {
    return std::make_unique<engine::Engine>(
        std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources",
        engine::PrefStore::inMemory());
}

// The lookups answer from `expected`: the current resources and the material resolver.
void expectLookupsOn(engine::Engine* expected) {
    if (!expected) {
        EXPECT_EQ(engine::Resources::current(), nullptr);
        EXPECT_FALSE(engine::PhysicsMaterial::resolver);
        return;
    }
    EXPECT_EQ(engine::Resources::current(), &expected->resources());
    ASSERT_TRUE(engine::PhysicsMaterial::resolver);
    EXPECT_EQ(engine::PhysicsMaterial::resolver("Physics/Ball"),
              expected->resources().load<engine::PhysicsMaterial>("Physics/Ball"));
}

TEST(EngineLifetime, TheLookupsFollowTheNewestEngineStillAlive) {
    ASSERT_EQ(engine::Resources::current(), nullptr) << "no engine before the test";
    auto first = makeEngine();
    auto second = makeEngine();
    expectLookupsOn(second.get());

    // Out of order: the older one ends first, the newer keeps the lookups.
    first.reset();
    expectLookupsOn(second.get());

    // A third, then the second ends while the third is newest, then the third.
    auto third = makeEngine();
    second.reset();
    expectLookupsOn(third.get());
    auto fourth = makeEngine();
    fourth.reset();  // in order: back to the third
    expectLookupsOn(third.get());
    third.reset();
    expectLookupsOn(nullptr);
}

}  // namespace
