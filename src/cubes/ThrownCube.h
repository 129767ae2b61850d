#pragma once
// What number cubes and power-up cubes share. A cube waits where the level put it until
// `throwDelay` seconds after the tap that starts the level (the hub's game start), then jumps to
// the launch point and is thrown up and towards the player with gravity on, spinning every
// physics step. Nothing flies while the level waits for its tap. Its first floor contact lands
// it: the spin stops, it creeps towards -z at `movingSpeed` and pulses without end, and a burst in
// the colour of its mesh's slot-0 material marks the spot. Later floor contacts do nothing.
//
// Set-up: a dynamic Rigidbody with gravity off (the throw turns it on) and a renderer on the
// cube's entity; the floor is tagged "Cells".

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/time/Routine.h"
#include "platform/time/Tween.h"

namespace game {

class ThrownCube : public engine::Component {
 public:
  /// Creeping speed towards -z after landing, world units per second.
  float movingSpeed = 0.2f;
  /// The launch point: the cube is moved to its world position when thrown.
  engine::EntityRef throwStartPosition;
  /// Seconds from the start of play (the tap) to the cube's throw.
  float throwDelay = 0;
  /// Landed and creeping.
  bool startMoving = false;
  /// In flight and spinning.
  bool startRotation = false;
  /// The burst of the landing and of the cube's end; its root carries a particle effect.
  engine::Template afterThrowVFX;
  /// The pulse started on landing.
  engine::Tween scaleSequence;
  /// The cube's own body, fetched when it becomes active.
  engine::ComponentRef<engine::Rigidbody> rb;
  /// Spin multipliers drawn at the throw, each in [-1, 1].
  engine::Vec3 rotRandom{};
  /// The floor has been touched once.
  bool cellsCollided = false;

  void OnActivated() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
  void OnDestroyed() override;

  /// Handler of onGameStart: runs the throw routine, unless the cube is hidden.
  void RunHandler();
  /// The throw: waits `throwDelay` seconds, then launches the cube. Run it on this component.
  engine::Routine ThrowViaRigidBody();
  /// Spawns the burst at (x, 1, z) of the cube in the colour of the mesh's slot-0 material; it is
  /// removed 3 s later, whatever happens to the cube meanwhile.
  void AfterThrowVFX();
  /// Starts the endless pulse: uniform scale 0.63, 0.65, 0.63, 0.65, 0.5 s each, linear.
  void ScaleAnimation();
  /// Removes `vfx` `time` seconds from now; the removal outlives the cube.
  void DestroyVFX(engine::Entity* vfx, float time);

 protected:
  /// Subscribes RunHandler to the game start; call it when the cube starts.
  void ThrowAfterGameStart();
  /// The floor contact: lands the cube the first time, does nothing later.
  void CellsCollided();
  /// The renderer whose slot-0 material colours the burst.
  virtual engine::Renderer* Mesh() const;

  template <typename T>
  static void DeclareThrown(engine::TypeBuilder<T>& t) {
    t.Field("movingSpeed", &ThrownCube::movingSpeed)
        .Field("throwStartPosition", &ThrownCube::throwStartPosition)
        .Field("throwDelay", &ThrownCube::throwDelay)
        .Field("startMoving", &ThrownCube::startMoving)
        .Field("startRotation", &ThrownCube::startRotation)
        .Field("afterThrowVFX", &ThrownCube::afterThrowVFX)
        .Field("cellsCollided", &ThrownCube::cellsCollided);
  }
};

}  // namespace game
