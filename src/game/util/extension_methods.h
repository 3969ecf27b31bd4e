#pragma once

#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace engine {
class Material;
class MeshRenderer;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace Vantry {

// Colour names for StrColored; each value's name goes into the markup unchanged.
enum class DebugColors {
    aqua = 0,
    black = 1,
    blue = 2,
    brown = 3,
    cyan = 4,
    darkblue = 5,
    fuchsia = 6,
    green = 7,
    grey = 8,
    lightblue = 9,
    lime = 10,
    magenta = 11,
    maroon = 12,
    navy = 13,
    olive = 14,
    purple = 15,
    red = 16,
    silver = 17,
    teal = 18,
    white = 19,
    yellow = 20,
};

// One-axis setters on transforms, colour setters that keep or replace alpha, rich-text
// wrappers for log lines and a deep child search. All static; the first argument is the
// object worked on.
class ExtensionMethods {
  public:
    ExtensionMethods() = delete;

    // World position = (x, y, current z).
    static void SetPos2D(engine::Transform& trans, engine::Vec3 pos);
    static void SetPos2D(engine::Transform& trans, float xPos, float yPos);
    static void SetPosX(engine::Transform& trans, float xPos);
    static void SetPosY(engine::Transform& trans, float yPos);
    static void SetLocalPosZ(engine::Transform& trans, float zPos);
    // Euler angles (x, y, z) in degrees become (current x, current y, angle).
    static void SetAngleZ(engine::Transform& trans, float angle);
    static void SetLocalAngleZ(engine::Transform& trans, float angle);
    // The rotation those two set: `rotation` with its Euler z angle replaced by `angle`.
    static engine::Quat WithAngleZ(engine::Quat rotation, float angle);
    // Local scale = (value, value, current z).
    static void SetScaleOneValue(engine::Transform& trans, float value);

    static void SetColorAlpha(engine::SpriteRenderer& spriteRen, float alpha);
    static void SetColorAlpha(engine::Material& material, float alpha);
    // The alpha of the renderer's (shared) material; nothing without a material.
    static void SetColorAlpha(engine::MeshRenderer& meshRen, float alpha);
    // The renderer's colour with `alpha`; the renderer is left as it is.
    static engine::Color GetColorAlpha(const engine::SpriteRenderer& spriteRen, float alpha);
    static void SetColorWithoutAlpha(engine::SpriteRenderer& spriteRen, engine::Color newCol);
    static void SetColorWithoutAlpha(engine::Material& material, engine::Color newCol);

    // "<color=NAME>message</color>".
    static std::string StrColored(std::string_view message, DebugColors color);
    // "<size=N>message</size>".
    static std::string StrSized(std::string_view message, int size);
    static std::string StrBold(std::string_view message);
    static std::string StrItalics(std::string_view message);
    // "aqua" ... "yellow"; "" for a value outside the enumeration (StrColored then writes its
    // number).
    static const char* ColorName(DebugColors color);

    // A child by name (or relative path) directly under aParent, else the first match found
    // depth-first through the children in order. nullptr when none.
    static engine::Transform* FindDeepChild(engine::Transform& aParent, std::string_view aName);
};

}  // namespace Vantry
