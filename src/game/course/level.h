#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec3.h"

namespace engine {
class BoxCollider;
class SceneObject;
class TextMesh;
class Transform;
}  // namespace engine

namespace Vantry {

// One course segment in the scene: a hole (tee, flag, coins) or a joining strip. The parts are
// found once, by the names of the objects below the root, when the wrapper is made; the segment
// may be switched off at that time. The wrapper keeps the root object alive, so the parts it
// points at stay valid for as long as the wrapper does.
class Level {
  public:
    enum class LevelTypes { ForPlay = 0, BetweenLevels = 1 };

    // One coin of a hole: the coin object and the number written on it.
    class Coin {
      public:
        explicit Coin(engine::Transform& coinTrans);

        // The coin object; a picked-up coin is recognised by it.
        engine::Transform* CoinTrans() const { return coinTrans_; }
        // The text of the coin object's first child; nullptr when it has none.
        engine::TextMesh* TextM() const { return textM_; }
        int Value() const { return value_; }
        // Writes the number on the coin, then stores it.
        void SetValue(int value);
        void SetActive(bool value);

      private:
        engine::Transform* coinTrans_;
        engine::TextMesh* textM_ = nullptr;
        int value_ = 0;
    };

    Level(engine::Transform& level, LevelTypes lvlType);

    engine::Transform* LevelTrans() const { return LevelTrans_; }
    // The flag's collider; nullptr for a strip or a hole without a flag.
    engine::BoxCollider* Flag() const { return Flag_; }
    bool IsLevelUp() const { return IsLevelUp_; }
    LevelTypes Type() const { return Type_; }
    engine::Transform* FieldL() const { return FieldL_; }
    const std::vector<engine::Vec3>& MeshLVertices() const { return MeshLVertices_; }
    engine::Transform* FieldR() const { return FieldR_; }
    const std::vector<engine::Vec3>& MeshRVertices() const { return MeshRVertices_; }

    // World y of the bottom and top markers (0 when the marker is missing).
    float ButtomY() const;
    float TopY() const;
    // World position of the tee (the root's when there is no tee).
    engine::Vec3 BallPos() const;
    bool IsActive() const;
    engine::Vec3 GetPos() const;
    const std::vector<Coin>& Coins() const { return coins; }
    std::vector<Coin>& Coins() { return coins; }
    const std::string& Name() const;
    // Both edge pieces have a mesh with the joining vertex: the segment can be chained.
    bool CanJoin() const;

    // Switches the root on or off, then rewrites every coin's number.
    void SetActive(bool value);
    // Move the root to x and y, keeping its z.
    void SetPos2D(engine::Vec3 pos);
    void SetPos2D(float xPos, float yPos);
    void SetPos3D(engine::Vec3 pos);

  private:
    void findEdgePieces(engine::SceneObject& root);
    void findParts(engine::SceneObject& root);

    std::shared_ptr<engine::SceneObject> root_;
    engine::Transform* top = nullptr;
    engine::Transform* buttom = nullptr;
    engine::Transform* ballPosTrans = nullptr;
    std::vector<Coin> coins;
    engine::Transform* LevelTrans_ = nullptr;
    engine::BoxCollider* Flag_ = nullptr;
    bool IsLevelUp_ = false;
    LevelTypes Type_;
    engine::Transform* FieldL_ = nullptr;
    std::vector<engine::Vec3> MeshLVertices_;
    engine::Transform* FieldR_ = nullptr;
    std::vector<engine::Vec3> MeshRVertices_;
};

// "ForPlay" or "BetweenLevels".
const char* LevelTypeName(Level::LevelTypes type);

}  // namespace Vantry
