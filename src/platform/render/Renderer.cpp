/*
 * Keeps the material slots and, beside them, flags for the slots that hold a private copy. The
 * flag list may be shorter than the slot list; a missing flag means shared. Setting a shared
 * material clears its flag, so the next OwnMaterial copies again.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  owned_.clear();
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(material);
  if (!owned_.empty()) owned_[0] = false;
}

MaterialPtr Renderer::OwnMaterial(size_t slot) {
  assert(slot < materials_.size() && "OwnMaterial: no such material slot");
  if (slot >= materials_.size()) return nullptr;
  // Slots without a flag yet, such as those filled through the declared field, start as shared.
  owned_.resize(materials_.size(), false);
  if (!owned_[slot]) {
    materials_[slot] = materials_[slot] ? materials_[slot]->Clone() : std::make_shared<Material>();
    owned_[slot] = true;
  }
  return materials_[slot];
}

const std::vector<MaterialPtr>& Renderer::OwnMaterials() {
  for (size_t i = 0; i < materials_.size(); ++i) OwnMaterial(i);
  return materials_;
}

const Material* Renderer::MaterialForSlot(size_t slot) const {
  if (materials_.empty()) return nullptr;
  // With two slots, index 5 gives slot 1.
  return materials_[std::min(slot, materials_.size() - 1)].get();
}

Color Renderer::MainColor(size_t slot) const {
  const Material* m = MaterialForSlot(slot);
  return m ? m->color : Color{};
}

}  // namespace engine
