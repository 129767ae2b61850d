/*
 * Makes one Register call for each component class, pairing the type with a string equal to its
 * class name, all on the registry the caller passes in. No state is kept here, and a class without
 * a line below is not registered by this call.
 */
#include "platform/render/RenderComponents.h"

#include "platform/anim/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/FigureRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"
#include "platform/render/WorldText.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<Light>("Light");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<FigureRenderer>("FigureRenderer");
  registry.Register<WorldText>("WorldText");
  registry.Register<ParticleEffect>("ParticleEffect");
  registry.Register<Trail>("Trail");
  registry.Register<Animator>("Animator");
}

}  // namespace engine
