#pragma once

#include <memory>

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace Vantry {

class Ball;

// One state of the ball. The Ball owns its current state and drops it when it is replaced, so
// a state is a fresh shared object per ChangeState; a timed routine that may outlive its state
// keeps it alive through a shared_ptr parameter or runs with the state as owner.
class BallState : public std::enable_shared_from_this<BallState> {
  public:
    // `ballHost` is the Ball hosting the state; it lives for the whole scene and so outlives
    // every state it makes.
    explicit BallState(Ball* ballHost) : ball(ballHost) {}
    virtual ~BallState() = default;
    BallState(const BallState&) = delete;
    BallState& operator=(const BallState&) = delete;

    // Once per frame while the state is current.
    virtual void Update() = 0;
    // Once when the state becomes current.
    virtual void Start() {}
    // Once when the state is replaced.
    virtual void Stop() {}
    // The ball entered a trigger collider.
    virtual void TriggerEntered(engine::Collider& /*other*/) {}
    // A collision of the ball with a solid collider began; the record names the other collider.
    virtual void CollisionEntered(const engine::Collision& /*contact*/) {}
    // That collision ended.
    virtual void CollisionExited(const engine::Collision& /*contact*/) {}

  protected:
    Ball* ball;
};

}  // namespace Vantry
