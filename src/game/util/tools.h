#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/routines/routine.h"

namespace engine {
class Material;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class Transform;
class UiText;
}  // namespace engine

namespace Vantry {

// Which corner of an object's box FindEdge returns.
enum class EdgesTypes { LeftBottom = 0, LeftTop = 1, RightBottom = 2, RightTop = 3 };
// Which top corner FindEdgeTrans looks for.
enum class Sides { LeftTop = 0, RightTop = 1 };

// Small stateless helpers the course, ball and menus share: random numbers, percentages,
// substring cutting, object edges and sizes (the local scale stands for the size of a
// unit-sized mesh or sprite), colour fades, loading resources by asset path, camera edges.
class Tools {
  public:
    Tools() = delete;

    // min included, max excluded.
    static int RandomInt(int min, int max);
    // Both bounds included.
    static float RandomFloat(float min, float max);
    // bPart as a percentage of aFrom, truncated; 100 whenever bPart >= aFrom.
    static int GetPrecentage(int aFrom, int bPart);

    // The text after the last `a`; "" when there is none or nothing follows it.
    static std::string After(std::string_view value, std::string_view a);
    // The text between the first `a` and the last `b`; "" when either is missing or they
    // overlap.
    static std::string Between(std::string_view value, std::string_view a, std::string_view b);
    // The resource name inside an asset path: Between(path, "/Vantry/Resources/", ".").
    static std::string ResourceNameOf(std::string_view assetPath);

    static engine::Color SetAlpha(engine::Color col, float alpha);

    // A corner of the box of local-scale size centred on the world position.
    static engine::Vec2 FindEdge(const engine::Transform& obj, EdgesTypes edge);
    // (local scale x, local scale y).
    static engine::Vec2 GetWorldSize(const engine::Transform& trans);
    // The sprite's world size times the renderer's local scale; zero without a sprite.
    static engine::Vec2 GetWorldSize(const engine::SpriteRenderer& spriteRen);
    // Local scale = (x, y, 0).
    static void SetWorldSize(engine::Transform& trans, engine::Vec2 worldSize);
    // Lowest bit set: negative odd numbers are odd too.
    static bool IsOdd(int value);

    // FindEdgeTrans over the renderers' transforms (null entries skipped).
    static engine::Transform* FindEdgeMeshs(const std::vector<engine::MeshRenderer*>& arrMeshF,
                                            Sides side);
    // The top-most transform of the left-most (LeftTop) or right-most column; on equal
    // height the earlier one. nullptr for an empty list (null entries are skipped).
    static engine::Transform* FindEdgeTrans(const std::vector<engine::Transform*>& arr, Sides side);

    // Fades the target's colour to `color` over `duration` seconds of game time, writing once
    // per frame from the first frame on and ending exactly on `color`; a duration of 0 or less
    // writes nothing. Only creates the routine: the caller starts it (on the AsyncProcessor).
    // The material is kept alive by the routine; components are held weakly and the fade
    // ends quietly when they go.
    static engine::Routine ChangeColor(std::shared_ptr<engine::Material> target,
                                       engine::Color color, float duration);
    static engine::Routine ChangeColor(engine::TextMesh& target, engine::Color color,
                                       float duration);
    static engine::Routine ChangeColor(engine::UiText& target, engine::Color color, float duration);

    // Loads the resource the asset path names (see ResourceNameOf), of whatever type, and
    // returns it as a T. No name in the path: nullptr. A missing resource: the resources'
    // error line and nullptr. A resource of another type: an error line and nullptr.
    template <class T>
    static std::shared_ptr<T> LoadFromRes(std::string_view path);
    // The full-image sprite of the texture the asset path names; an invalid (empty) sprite
    // when there is none.
    static engine::Sprite LoadSprite(std::string_view path);

    // World x, y of the main camera's bottom-right / bottom-left view corner; zero (with an
    // error line) without a camera.
    static engine::Vec2 CameraEdgeRight();
    static engine::Vec2 CameraEdgeLeft();

  private:
    static std::shared_ptr<engine::Resource> loadNamedBy(std::string_view path, std::string& name);
};

template <class T>
std::shared_ptr<T> Tools::LoadFromRes(std::string_view path) {
    std::string name;
    std::shared_ptr<engine::Resource> found = loadNamedBy(path, name);
    if (!found)
        return nullptr;
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) {
        std::string wanted = "the type asked for";
        if constexpr (requires { T::kTypeName; })
            wanted = std::string("a ") + T::kTypeName;
        engine::Log::error("Resource " + name + " is a " + found->typeName() + ", not " + wanted);
    }
    return typed;
}

}  // namespace Vantry
