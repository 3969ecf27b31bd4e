/*
 * Gathers helpers whose public methods are often thin fronts over a shared core. The ChangeColor
 * overloads wrap their target in a small adapter and pass it to fadeColor, FindEdgeMeshs collects
 * transforms for FindEdgeTrans, and both camera edges go through cameraCorner. Asset paths are cut
 * down to a resource name by Between before loadNamedBy asks the open resources for it. The
 * helpers keep no state of their own between calls.
 */
#include "game/util/tools.h"

#include <limits>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_text.h"
#include "game/flow/constants.h"

namespace Vantry {
namespace {

// The fade shared by every target kind. `Target` reads and writes the colour and says whether
// the target is still there; the routine owns it, so nothing it needs can dangle.
template <class Target>
engine::Routine fadeColor(Target target, engine::Color endColor, float duration) {
    // Checked before the first colour read, which would otherwise go through a null target.
    if (!target.alive())
        co_return;
    float elapsed = 0.0f;
    engine::Color startColor = target.color();
    // A duration of zero or less never enters the loop, so the division by duration cannot meet
    // zero.
    while (elapsed < duration) {
        if (!target.alive())
            co_return;
        // Time is added before the write, so the first write is already one frame into the fade.
        // With a duration of 1 and frames of 0.4, t runs 0.4, 0.8, 1.2, and the third write is
        // endColor itself.
        elapsed += engine::Time::delta();
        float t = elapsed / duration;
        // lerp at 1 can miss the end colour by a rounding step; the last write must be exact.
        target.setColor(t >= 1.0f ? endColor : engine::Color::lerp(startColor, endColor, t));
        co_await engine::NextFrame{};
    }
}

// Ownership is shared, so alive() fails only for a material that was null from the start.
struct MaterialTarget {
    std::shared_ptr<engine::Material> material;
    bool alive() const { return material != nullptr; }
    engine::Color color() const { return material->color(); }
    void setColor(engine::Color c) { material->setColor(c); }
};

// Components are held weakly: a destroyed object ends the fade at its next step.
template <class C>
struct ComponentTarget {
    engine::Ref<C> ref;
    bool alive() const { return static_cast<bool>(ref); }
    engine::Color color() const { return ref->color(); }
    void setColor(engine::Color c) { ref->setColor(c); }
};

template <class C>
engine::Ref<C> weakRefTo(C& component) {
    // The cast needs no runtime check because the argument already is a C. The component must be
    // owned by a shared_ptr, or there is nothing to share.
    return engine::Ref<C>(std::static_pointer_cast<C>(component.shared_from_this()));
}

engine::Vec2 cameraCorner(float viewportX) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::error("Tools: there is no main camera to measure the view");
        return {};
    }
    // Viewport height 0 is the bottom edge, and x runs from 0 at the left to 1 at the right. The
    // depth matters with a perspective camera, where a deeper plane is wider and would give
    // another corner.
    engine::Vec3 world = camera->viewportToWorld({viewportX, 0.0f, camera->nearClip()});
    return {world.x, world.y};
}

}  // namespace

int Tools::RandomInt(int min, int max) {
    return engine::Random::range(min, max);
}

float Tools::RandomFloat(float min, float max) {
    return engine::Random::range(min, max);
}

int Tools::GetPrecentage(int aFrom, int bPart) {
    // Also settles a total of 0 with a part of 0 or more before the division. Otherwise 10 of 30
    // gives 33.33 and returns 33.
    if (bPart >= aFrom)
        return 100;
    float percent = static_cast<float>(bPart) * 100.0f / static_cast<float>(aFrom);
    // A negative total can push the quotient past the int range; converting that is undefined.
    constexpr float kIntLimit = 2147483648.0f;
    // The bound is 2^31 because float holds it exactly, while the largest int would round up to
    // it. A total of -1 with a part of -30000000 gives 3e9 and is clamped here.
    if (!(percent < kIntLimit))
        return std::numeric_limits<int>::max();
    // Strictly below, since -2^31 itself still fits an int.
    if (percent < -kIntLimit)
        return std::numeric_limits<int>::min();
    return static_cast<int>(percent);
}

std::string Tools::After(std::string_view value, std::string_view a) {
    std::size_t at = value.rfind(a);
    if (at == std::string_view::npos)
        return {};
    // For "a/b/c" and "/" the last match is at 3, so the text from 4 on, "c", is returned.
    std::size_t start = at + a.size();
    if (start >= value.size())
        return {};
    return std::string(value.substr(start));
}

std::string Tools::Between(std::string_view value, std::string_view a, std::string_view b) {
    std::size_t first = value.find(a);
    std::size_t last = value.rfind(b);
    if (first == std::string_view::npos || last == std::string_view::npos)
        return {};
    // For "a[b]c]" with "[" and "]", first is 1 and last is 5, so three characters from 2 are
    // kept: "b]c".
    std::size_t start = first + a.size();
    if (start >= last)
        return {};
    return std::string(value.substr(start, last - start));
}

std::string Tools::ResourceNameOf(std::string_view assetPath) {
    // The cut ends at the last dot, so "hole.01.png" in the resources folder gives "hole.01" and
    // loses only its extension.
    return Between(assetPath, Constants::_resources, Constants::_dot);
}

engine::Color Tools::SetAlpha(engine::Color col, float alpha) {
    return col.withAlpha(alpha);
}

engine::Vec2 Tools::FindEdge(const engine::Transform& obj, EdgesTypes edge) {
    // A box at (1, 0) with scale (4, 2) has half sizes 2 and 1, so its LeftBottom corner is (-1,
    // -1).
    engine::Vec3 scale = obj.localScale();
    engine::Vec3 centre = obj.position();
    float halfWidth = scale.x * 0.5f;
    float halfHeight = scale.y * 0.5f;
    switch (edge) {
        case EdgesTypes::LeftBottom:
            return {centre.x - halfWidth, centre.y - halfHeight};
        case EdgesTypes::LeftTop:
            return {centre.x - halfWidth, centre.y + halfHeight};
        case EdgesTypes::RightBottom:
            return {centre.x + halfWidth, centre.y - halfHeight};
        case EdgesTypes::RightTop:
            return {centre.x + halfWidth, centre.y + halfHeight};
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

engine::Vec2 Tools::GetWorldSize(const engine::Transform& trans) {
    engine::Vec3 scale = trans.localScale();
    return {scale.x, scale.y};
}

engine::Vec2 Tools::GetWorldSize(const engine::SpriteRenderer& spriteRen) {
    const engine::Sprite& sprite = spriteRen.sprite();
    if (!sprite.valid())
        return {};
    engine::Vec2 size = sprite.worldSize();
    engine::Vec3 scale = spriteRen.transform().localScale();
    return {size.x * scale.x, size.y * scale.y};
}

void Tools::SetWorldSize(engine::Transform& trans, engine::Vec2 worldSize) {
    trans.setLocalScale({worldSize.x, worldSize.y, 0.0f});
}

bool Tools::IsOdd(int value) {
    // The unsigned conversion keeps the low bit of a negative number, so -3 is odd, whereas -3 % 2
    // is -1 and would fail a comparison with 1.
    return (static_cast<unsigned>(value) & 1u) != 0;
}

engine::Transform* Tools::FindEdgeMeshs(const std::vector<engine::MeshRenderer*>& arrMeshF,
                                        Sides side) {
    std::vector<engine::Transform*> transforms;
    transforms.reserve(arrMeshF.size());
    // Renderers without an object are dropped as well, before their transform is asked for.
    for (engine::MeshRenderer* mesh : arrMeshF)
        if (mesh && mesh->object())
            transforms.push_back(&mesh->transform());
    return FindEdgeTrans(transforms, side);
}

engine::Transform* Tools::FindEdgeTrans(const std::vector<engine::Transform*>& arr, Sides side) {
    // Works in two passes: the first finds the extreme x values, the second the highest entry in
    // the chosen column. For (0, 1), (0, 3) and (5, 9), LeftTop picks x = 0 and then (0, 3),
    // although (5, 9) is higher.
    constexpr float kMax = std::numeric_limits<float>::max();
    float minX = kMax;
    float maxX = -kMax;
    for (engine::Transform* t : arr) {
        if (!t)
            continue;
        float x = t->position().x;
        if (x <= minX)
            minX = x;
        if (x >= maxX)
            maxX = x;
    }
    float targetX = side == Sides::LeftTop ? minX : maxX;
    engine::Transform* best = nullptr;
    float bestY = -kMax;
    for (engine::Transform* t : arr) {
        if (!t)
            continue;
        engine::Vec3 p = t->position();
        // The approximate comparison keeps entries whose x differs only by rounding in one column.
        // The strict test on y leaves the earlier entry in place on a tie.
        if (engine::approximately(p.x, targetX) && (best == nullptr || p.y > bestY)) {
            best = t;
            bestY = p.y;
        }
    }
    return best;
}

engine::Routine Tools::ChangeColor(std::shared_ptr<engine::Material> target, engine::Color color,
                                   float duration) {
    return fadeColor(MaterialTarget{std::move(target)}, color, duration);
}

engine::Routine Tools::ChangeColor(engine::TextMesh& target, engine::Color color, float duration) {
    return fadeColor(ComponentTarget<engine::TextMesh>{weakRefTo(target)}, color, duration);
}

engine::Routine Tools::ChangeColor(engine::UiText& target, engine::Color color, float duration) {
    return fadeColor(ComponentTarget<engine::UiText>{weakRefTo(target)}, color, duration);
}

// Hands the name back through the reference so that LoadFromRes can put it in its wrong-type
// message. The resource comes back untyped, and the cast is left to that template.
std::shared_ptr<engine::Resource> Tools::loadNamedBy(std::string_view path, std::string& name) {
    name = ResourceNameOf(path);
    if (name.empty())
        return nullptr;
    engine::Resources* resources = engine::Resources::current();
    if (!resources) {
        engine::Log::error("Tools: no resources are open to load " + name);
        return nullptr;
    }
    return resources->loadAny(name);
}

engine::Sprite Tools::LoadSprite(std::string_view path) {
    std::shared_ptr<engine::Texture> texture = LoadFromRes<engine::Texture>(path);
    // Failure is an empty Sprite rather than a pointer, so callers tell it apart with valid().
    return texture ? texture->sprite() : engine::Sprite{};
}

engine::Vec2 Tools::CameraEdgeRight() {
    return cameraCorner(1.0f);
}

engine::Vec2 Tools::CameraEdgeLeft() {
    return cameraCorner(0.0f);
}

}  // namespace Vantry
