#pragma once
// Keeps the texts on a cube's faces the right way up for the player. A thrown cube tumbles and
// lands any way round, so the number on its top face would often read sideways or upside down
// from the player's side. Every frame each face text (a child of the cube with a WorldText) is
// turned within its face by whole quarter turns: on a face standing up, to the one whose up is
// nearest the world's up (a sign); on a face lying flat, to the one nearest the main camera's
// up, that is away from the player, which is up on the screen.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/data/Fields.h"
#include "platform/render/Camera.h"

namespace game {

class UprightFaceTexts : public engine::Component {
 public:
  void OnStart() override;
  void OnUpdate() override;

  /// Quarter turns (0..3) about a face's normal that bring the up of a text placed at
  /// `faceRotation` (world) nearest to `viewUp`; of two equally near, the fewer.
  static int QuarterTurns(engine::Quat faceRotation, engine::Vec3 viewUp);

  static void Declare(engine::TypeBuilder<UprightFaceTexts>&) {}

 private:
  struct Face {
    engine::EntityRef text;
    engine::Quat authored;  // its local rotation as placed
    int turns = 0;
  };
  std::vector<Face> faces_;
  // Found once, not looked for every frame by every cube (a scan of the scene each time).
  engine::ComponentRef<engine::Camera> camera_;
};

}  // namespace game
