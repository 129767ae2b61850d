#pragma once
// Registers the rendering and animation component classes with level data: Camera, Light,
// MeshRenderer, FigureRenderer, WorldText, ParticleEffect, Trail and Animator.

namespace engine {
class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);
}  // namespace engine
