/*
 * Small stateless helpers that change one part of a transform or colour and write the rest back as
 * read, plus rich-text wrapping and a recursive child search. The setters read the current value,
 * replace the chosen components and store the whole value again. The three z-angle functions share
 * withEulerZ, and the four text functions share wrapped, so a change to either helper reaches them
 * all.
 */
#include "game/util/extension_methods.h"

#include <cmath>
#include <iterator>
#include <string>

#include "engine/math/quat.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Vantry {
namespace {

// The rotation with its z Euler angle replaced by `degrees`, x and y kept. Euler angles here
// are applied z first, then x, then y (rotation = Y * X * Z), so the z angle is the one read
// from row 1 of the rotation matrix, and swapping it is a turn about the local z axis.
engine::Quat withEulerZ(engine::Quat rotation, float degrees) {
    // The matrix terms below hold only for a unit quaternion.
    engine::Quat q = rotation.normalized();
    // sinZ and cosZ both carry the factor cos(x), which atan2 cancels. With x at 90 or -90 degrees
    // both are near zero, and the z angle read back is then not well defined.
    float sinZ = 2.0f * (q.x * q.y + q.w * q.z);
    float cosZ = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float currentZ = std::atan2(sinZ, cosZ) * engine::kRadToDeg;
    // Multiplying on the right turns about the local z axis, which leaves x and y alone. For a
    // pure z rotation of 30 degrees and a target of 90, currentZ is 30 and the added turn is 60.
    return (q * engine::Quat::fromZ(degrees - currentZ)).normalized();
}

std::string wrapped(std::string_view open, std::string_view message, std::string_view close) {
    std::string out;
    out.reserve(open.size() + message.size() + close.size());
    out.append(open).append(message).append(close);
    return out;
}

}  // namespace

void ExtensionMethods::SetPos2D(engine::Transform& trans, engine::Vec3 pos) {
    // pos.z is ignored; the transform keeps its own depth.
    SetPos2D(trans, pos.x, pos.y);
}

void ExtensionMethods::SetPos2D(engine::Transform& trans, float xPos, float yPos) {
    engine::Vec3 p = trans.position();
    trans.setPosition({xPos, yPos, p.z});
}

void ExtensionMethods::SetPosX(engine::Transform& trans, float xPos) {
    engine::Vec3 p = trans.position();
    trans.setPosition({xPos, p.y, p.z});
}

void ExtensionMethods::SetPosY(engine::Transform& trans, float yPos) {
    engine::Vec3 p = trans.position();
    trans.setPosition({p.x, yPos, p.z});
}

// Works in the parent's space, unlike the position setters above, which use world space.
void ExtensionMethods::SetLocalPosZ(engine::Transform& trans, float zPos) {
    engine::Vec3 p = trans.localPosition();
    trans.setLocalPosition({p.x, p.y, zPos});
}

engine::Quat ExtensionMethods::WithAngleZ(engine::Quat rotation, float angle) {
    return withEulerZ(rotation, angle);
}

void ExtensionMethods::SetAngleZ(engine::Transform& trans, float angle) {
    trans.setRotation(withEulerZ(trans.rotation(), angle));
}

void ExtensionMethods::SetLocalAngleZ(engine::Transform& trans, float angle) {
    trans.setLocalRotation(withEulerZ(trans.localRotation(), angle));
}

void ExtensionMethods::SetScaleOneValue(engine::Transform& trans, float value) {
    trans.setLocalScale({value, value, trans.localScale().z});
}

void ExtensionMethods::SetColorAlpha(engine::SpriteRenderer& spriteRen, float alpha) {
    spriteRen.setColor(spriteRen.color().withAlpha(alpha));
}

void ExtensionMethods::SetColorAlpha(engine::Material& material, float alpha) {
    material.setColor(material.color().withAlpha(alpha));
}

void ExtensionMethods::SetColorAlpha(engine::MeshRenderer& meshRen, float alpha) {
    // Changes the material itself, so the new alpha shows wherever that material is used.
    if (const std::shared_ptr<engine::Material>& material = meshRen.material())
        SetColorAlpha(*material, alpha);
}

engine::Color ExtensionMethods::GetColorAlpha(const engine::SpriteRenderer& spriteRen,
                                              float alpha) {
    return spriteRen.color().withAlpha(alpha);
}

void ExtensionMethods::SetColorWithoutAlpha(engine::SpriteRenderer& spriteRen,
                                            engine::Color newCol) {
    // The alpha carried by newCol is discarded in favour of the current one.
    spriteRen.setColor(newCol.withAlpha(spriteRen.color().a));
}

void ExtensionMethods::SetColorWithoutAlpha(engine::Material& material, engine::Color newCol) {
    material.setColor(newCol.withAlpha(material.color().a));
}

const char* ExtensionMethods::ColorName(DebugColors color) {
    // Indexed by the enum's value, so the order must match DebugColors: red is 16 and kNames[16]
    // is "red".
    static constexpr const char* kNames[] = {
        "aqua",  "black",  "blue",      "brown",  "cyan",    "darkblue", "fuchsia",
        "green", "grey",   "lightblue", "lime",   "magenta", "maroon",   "navy",
        "olive", "purple", "red",       "silver", "teal",    "white",    "yellow"};
    int index = static_cast<int>(color);
    // A cast can give a DebugColors any int, so both ends are checked before indexing.
    if (index < 0 || index >= static_cast<int>(std::size(kNames)))
        return "";
    return kNames[index];
}

std::string ExtensionMethods::StrColored(std::string_view message, DebugColors color) {
    std::string name = ColorName(color);
    // A value outside the enumeration has no name; its number goes into the markup instead.
    if (name.empty())
        name = std::to_string(static_cast<int>(color));
    // Red around "hi" gives "<color=red>hi</color>"; the value 21 gives "<color=21>hi</color>".
    return wrapped("<color=" + name + ">", message, "</color>");
}

std::string ExtensionMethods::StrSized(std::string_view message, int size) {
    return wrapped("<size=" + std::to_string(size) + ">", message, "</size>");
}

std::string ExtensionMethods::StrBold(std::string_view message) {
    return wrapped("<b>", message, "</b>");
}

std::string ExtensionMethods::StrItalics(std::string_view message) {
    return wrapped("<i>", message, "</i>");
}

engine::Transform* ExtensionMethods::FindDeepChild(engine::Transform& aParent,
                                                   std::string_view aName) {
    engine::SceneObject& parent = aParent.object();
    // Direct children are tried before any descent, so a match here wins over a deeper one under
    // an earlier sibling.
    if (engine::SceneObject* direct = parent.find(aName))
        return &direct->transform();
    // Each call repeats the direct lookup one level down, and the first branch with a match ends
    // the search.
    for (const std::shared_ptr<engine::SceneObject>& child : parent.children())
        if (engine::Transform* found = FindDeepChild(child->transform(), aName))
            return found;
    return nullptr;
}

}  // namespace Vantry
