#pragma once
// The physics world of one scene. Rigid bodies and colliders register themselves here when
// their entity becomes active; the engine steps it once per fixed step and then has it deliver
// the step's contact and trigger callbacks.

namespace engine {

class Scene;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One simulation step of `dt` seconds (always the 0.02 s fixed step).
  void Step(float dt);
  /// Delivers the contact and trigger callbacks of the last step, in a stable order.
  void DispatchEvents();

 private:
  Scene& scene_;
};

}  // namespace engine
