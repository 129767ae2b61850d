/*
 * Keeps the balls at a common speed and replaces the last one lost. Hub events maintain `balls`
 * and `registered_`, which share indices, and a speed event reaches the registered balls before
 * the variant's hook runs. `ballCount` is separate: it follows spawns and catch-zone losses, and
 * decides when the run resets.
 */
#include "player/BallControllerBase.h"

#include <algorithm>

#include "flow/GameEvents.h"
#include "hud/SpeedBarUI.h"
#include "platform/core/Engine.h"
#include "platform/ui/UIText.h"
#include "player/Ball.h"

namespace game {

void BallControllerBase::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get()) {
    hub->onBallIncreaseSpeed.Subscribe(this, &BallControllerBase::ChangeStartSpeed);
    SubscribeVariant();
    hub->onAddBallToController.Subscribe(this, &BallControllerBase::AddBallToList);
    hub->onDeleteBallFromController.Subscribe(this, &BallControllerBase::DeleteBarFromList);
    hub->onLevelSuccess.Subscribe(this, &BallControllerBase::LevelSuccess);
  }
}

void BallControllerBase::InstantiateBall(engine::Vec3 position) {
  engine::Entity* e = GetScene().Instantiate(ballTemplate, position, engine::Quat::Identity());
  if (!e) return;
  instantietedBall = e->Ref();
  if (Ball* ball = e->GetComponent<Ball>()) ConfigureSpawned(*ball);
  instantietedBallRB = e->GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = instantietedBallRB.Get()) {
    // Lets the new ball fall; its first touch of "Cells" turns gravity off and freezes its height.
    body->SetUseGravity(true);
    body->SetConstraints(engine::kFreezeNone);
  }
  ++ballCount;
}

void BallControllerBase::OnContactBegin(const engine::Collision& c) {
  if (!c.other) return;
  if (levelSuccess && ContactAfterWin(*c.other)) return;
  if (c.other->Tag() == "Ball") {
    BallLost();
    --ballCount;
    GetScene().Destroy(c.other);
  }
  // Losing the last ball takes the count from 1 to 0; the spawn below brings it back to 1.
  if (ballCount > 0) return;
  // Must come before the spawn, because `ConfigureSpawned` copies these values into the new ball.
  ResetValues();
  currentBarValue = 0;
  if (engine::Entity* text = instantiatedBlinkText.Get()) GetScene().Destroy(text);
  if (SpeedBarUI* bar = speedBarUI.Get()) bar->ChangeFillAmount(0);
  InstantiateBall(ballStartPosition + engine::Vec3{0, 10, 0});
}

void BallControllerBase::ChangeStartSpeed(float speed) {
  startSpeed = speed;
  // Written straight to the field, so the balls raise no further speed events.
  for (const engine::ComponentRef<Ball>& ref : registered_)
    if (Ball* b = ref.Get()) b->startSpeed = startSpeed;
  SpeedChanged();
}

void BallControllerBase::AddBallToList(engine::EntityRef ball) {
  engine::Entity* e = ball.Get();
  Ball* b = e ? e->GetComponent<Ball>() : nullptr;
  balls.push_back(ball);
  // Added even when `b` is null, so that the index found in `balls` fits here too.
  registered_.emplace_back(b);
  BallRegistered(b);
}

void BallControllerBase::DeleteBarFromList(engine::EntityRef ball) {
  auto it = std::find(balls.begin(), balls.end(), ball);
  if (it == balls.end()) return;
  // Taken before the erase, which invalidates `it`.
  const auto index = static_cast<size_t>(it - balls.begin());
  balls.erase(it);
  registered_.erase(registered_.begin() + static_cast<std::ptrdiff_t>(index));
  BallUnregistered(index);
}

void BallControllerBase::LevelSuccess() {
  levelSuccess = true;
}

void BallControllerBase::AdvanceBar(float step) {
  currentBarValue += step;
  if (SpeedBarUI* bar = speedBarUI.Get()) bar->ChangeFillAmount(currentBarValue);
}

void BallControllerBase::ShowBlinkText(const std::string& caption) {
  engine::Entity* t = blinkTextTemplate.Get();
  if (!t) return;
  // The caption appears at the template's own position and rotation.
  engine::Entity* e = GetScene().Instantiate(blinkTextTemplate, t->Position(), t->Rotation());
  if (!e) return;
  instantiatedBlinkText = e->Ref();
  if (auto* text = e->GetComponentInChildren<engine::UIText>(true)) text->text = caption;
}

}  // namespace game
