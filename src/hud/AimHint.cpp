/*
 * Ties the hint's life to two hub events: it subscribes on start, and either event destroys the
 * whole entity, not just this component.
 */
#include "hud/AimHint.h"

#include "flow/GameEvents.h"
#include "platform/core/Scene.h"

namespace game {

void AimHint::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get()) {
    hub->onPlankRicochet.Subscribe(this, &AimHint::PlankRicochet);
    hub->onBallIncreaseSpeed.Subscribe(this, &AimHint::BallIncreaseSpeed);
  }
}

void AimHint::OnDestroyed() {
  // With no hub there is nothing to unsubscribe from.
  if (GameEvents* hub = GameEvents::gameEvents.Get()) {
    hub->onPlankRicochet.Unsubscribe(this, &AimHint::PlankRicochet);
    hub->onBallIncreaseSpeed.Unsubscribe(this, &AimHint::BallIncreaseSpeed);
  }
}

void AimHint::PlankRicochet() {
  GetScene().Destroy(&GetEntity());
}

// The new speed is ignored; the event alone ends the hint.
void AimHint::BallIncreaseSpeed(float) {
  GetScene().Destroy(&GetEntity());
}

}  // namespace game
