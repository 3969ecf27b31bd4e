/*
 * Keeps a surface's friction and bounciness within range and builds materials from JSON files. The
 * loader reads into a plain record first, then constructs the material from it, so values from a
 * file pass through the same setters as those set by game code. Each setter repairs a bad value,
 * logs it and raises the version that fixtures compare.
 */
#include "engine/physics/physics_material.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/resources/file_text.h"
#include "engine/resources/detail/json_reader.h"

namespace engine {
namespace {

struct MaterialRecord {
    float friction = PhysicsMaterial::kDefaultFriction;
    float bounciness = PhysicsMaterial::kDefaultBounciness;

    void visitFields(FieldVisitor& v) {
        v.field("friction", friction);
        v.field("bounciness", bounciness);
    }
};

std::string describe(const PhysicsMaterial& material) {
    return material.name().empty() ? std::string("PhysicsMaterial")
                                   : "PhysicsMaterial '" + material.name() + "'";
}

}  // namespace

PhysicsMaterial::PhysicsMaterial(std::string name, float friction, float bounciness)
    : Resource(std::move(name)) {
    setFriction(friction);
    setBounciness(bounciness);
    // Both setters above raised the version; a new material starts again from 0.
    version_ = 0;
}

void PhysicsMaterial::setFriction(float friction) {
    // The negated comparison also catches NaN, which fails every ordering test; isfinite adds
    // positive infinity.
    if (!(friction >= 0.0f) || !std::isfinite(friction)) {
        Log::error(describe(*this) + ": friction " + std::to_string(friction) +
                   " should be a number of 0 or more; using 0");
        friction = 0.0f;
    }
    friction_ = friction;
    // Rises even when the value is the same as before.
    ++version_;
}

void PhysicsMaterial::setBounciness(float bounciness) {
    if (!(bounciness >= 0.0f && bounciness <= 1.0f)) {
        Log::error(describe(*this) + ": bounciness " + std::to_string(bounciness) +
                   " should be from 0 to 1; clamped");
        // NaN is tested first, since it would otherwise fall through to 1. So -0.2 gives 0 and 1.5
        // gives 1.
        bounciness = std::isnan(bounciness) ? 0.0f : (bounciness < 0.0f ? 0.0f : 1.0f);
    }
    bounciness_ = bounciness;
    ++version_;
}

std::shared_ptr<Resource> loadPhysicsMaterial(const AssetFile& file,
                                              const std::string& name) {
    const std::string fileName = name + file.extension().string();
    std::optional<std::string> text = readDataFile(file, fileName);
    if (!text)
        return nullptr;
    std::optional<nlohmann::json> json = parseJson(*text, fileName);
    if (!json)
        return nullptr;
    // Valid JSON may still be an array or a bare number, which has no keys to read.
    if (!json->is_object()) {
        Log::error(fileName + ": a physics material should be a JSON object");
        return nullptr;
    }
    MaterialRecord record;
    JsonReader reader(*json, fileName);
    record.visitFields(reader);
    return std::make_shared<PhysicsMaterial>(name, record.friction, record.bounciness);
}

}  // namespace engine
