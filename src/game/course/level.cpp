/*
 * Wraps one segment of the course so that other code can move it, switch it and join it to a
 * neighbour without searching the scene again. The constructor first finds the leftmost and
 * rightmost field pieces and copies their mesh vertices, then walks the tree for markers, coins
 * and the flag. A missing part is logged or left null and construction goes on, so the getters
 * have fallbacks and CanJoin has to be asked before the joining vertices are indexed.
 */
#include "game/course/level.h"

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/scene_object.h"
#include "game/flow/constants.h"
#include "game/util/extension_methods.h"
#include "game/util/tools.h"

namespace Vantry {
namespace {

// compare clamps the length to the end of the name, so a name shorter than the prefix is simply
// unequal and nothing throws.
bool startsWith(const std::string& name, std::string_view prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

// Points into the renderer's mesh without copying, so the result is good only while that mesh
// lives; findEdgePieces copies it at once.
const std::vector<engine::Vec3>* sharedVertices(engine::Transform* piece) {
    if (!piece)
        return nullptr;
    auto* renderer = piece->object().getComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh())
        return nullptr;
    return &renderer->mesh()->vertices();
}

}  // namespace

const char* LevelTypeName(Level::LevelTypes type) {
    switch (type) {
        case Level::LevelTypes::ForPlay:
            return "ForPlay";
        case Level::LevelTypes::BetweenLevels:
            return "BetweenLevels";
    }
    // Reached only by a value cast from outside the enum.
    return "";
}

Level::Coin::Coin(engine::Transform& coinTrans) : coinTrans_(&coinTrans) {
    engine::SceneObject* first = coinTrans.object().child(0);
    if (first)
        textM_ = first->getComponent<engine::TextMesh>();
    if (!textM_)
        engine::Log::error("Text mesh of coin in level is null");
}

void Level::Coin::SetValue(int value) {
    if (textM_)
        textM_->setText(std::to_string(value));
    value_ = value;
}

void Level::Coin::SetActive(bool value) {
    coinTrans_->object().setActive(value);
}

Level::Level(engine::Transform& level, LevelTypes lvlType)
    : root_(level.object().shared_from_this()), Type_(lvlType) {
    engine::SceneObject& root = *root_;
    findEdgePieces(root);
    LevelTrans_ = &level;
    // Needs findEdgePieces to have run. It compares the origins of the two edge pieces, not their
    // vertices, and stays false when either is missing.
    if (FieldL_ && FieldR_)
        IsLevelUp_ = FieldR_->position().y > FieldL_->position().y;
    findParts(root);
    if (!buttom)
        engine::Log::error("Buttom isn't exist in level: " + root.name());
    if (!top)
        engine::Log::error("Top isn't exist in level: " + root.name());
    if (Type_ == LevelTypes::ForPlay && !ballPosTrans)
        engine::Log::error("BallPos isn't exist in level: " + root.name());
}

void Level::findEdgePieces(engine::SceneObject& root) {
    engine::SceneObject* holder = nullptr;
    // Looks at direct children only and takes the first match; a holder nested deeper is not
    // found.
    for (const auto& child : root.children())
        if (child->name() == Constants::_fieldPartHolder) {
            holder = child.get();
            break;
        }
    if (!holder)
        engine::Log::error("'FieldPartsHolder' isn't exist in level: " + root.name());

    std::vector<engine::MeshRenderer*> pieces;
    if (holder)
        holder->getComponentsInChildren<engine::MeshRenderer>(pieces, true);
    FieldL_ = Tools::FindEdgeMeshs(pieces, Sides::LeftTop);
    FieldR_ = Tools::FindEdgeMeshs(pieces, Sides::RightTop);

    // The copies stay in the piece's local space. They remain right when the segment moves, but
    // must go through that piece's transformPoint before use in the world.
    if (const auto* left = sharedVertices(FieldL_))
        MeshLVertices_ = *left;
    else
        engine::Log::error("meshL error: " + root.name());
    if (const auto* right = sharedVertices(FieldR_))
        MeshRVertices_ = *right;
    else
        engine::Log::error("meshR error: " + root.name());
}

void Level::findParts(engine::SceneObject& root) {
    const bool forPlay = Type_ == LevelTypes::ForPlay;
    // When several objects match a marker, the one met last wins, while each coin is added in walk
    // order. Markers and coins match by prefix, so "Coin (2)" counts as a coin; the flag needs the
    // exact name and a box collider.
    root.walk([&](engine::SceneObject& obj) {
        const std::string& name = obj.name();
        if (startsWith(name, "ButtomObj"))
            buttom = &obj.transform();
        else if (startsWith(name, "TopObj"))
            top = &obj.transform();
        if (!forPlay)
            return;
        if (startsWith(name, "BallPos")) {
            ballPosTrans = &obj.transform();
        } else if (startsWith(name, "Coin")) {
            coins.emplace_back(obj.transform());
        } else if (name == "Flag") {
            if (auto* box = obj.getComponent<engine::BoxCollider>())
                Flag_ = box;
        }
    });
}

// The joining points are vertex 1 on the left piece and vertex 0 on the right one, so the left
// needs two vertices and the right only one.
bool Level::CanJoin() const {
    return MeshLVertices_.size() > 1 && !MeshRVertices_.empty();
}

float Level::ButtomY() const {
    return buttom ? buttom->position().y : 0.0f;
}

float Level::TopY() const {
    return top ? top->position().y : 0.0f;
}

engine::Vec3 Level::BallPos() const {
    return ballPosTrans ? ballPosTrans->position() : GetPos();
}

bool Level::IsActive() const {
    return root_->activeInHierarchy();
}

engine::Vec3 Level::GetPos() const {
    return LevelTrans_->position();
}

const std::string& Level::Name() const {
    return root_->name();
}

void Level::SetActive(bool value) {
    root_->setActive(value);
    for (Coin& coin : coins)
        coin.SetValue(coin.Value());
}

void Level::SetPos2D(engine::Vec3 pos) {
    ExtensionMethods::SetPos2D(*LevelTrans_, pos);
}

void Level::SetPos2D(float xPos, float yPos) {
    ExtensionMethods::SetPos2D(*LevelTrans_, xPos, yPos);
}

void Level::SetPos3D(engine::Vec3 pos) {
    LevelTrans_->setPosition(pos);
}

}  // namespace Vantry
