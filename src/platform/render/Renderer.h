#pragma once
// The base of the components that draw a surface (MeshRenderer, FigureRenderer): an on/off switch
// and a list of material slots.
//
// The list holds shared materials: copies of a template share them, and giving two renderers the
// same material makes them draw alike. `OwnMaterial` makes (once) a copy that belongs to this
// renderer alone; changing it leaves the shared material, and every other renderer, as they were.
// A flash, for instance, saves `SharedMaterials()`, sets copies with `SetSharedMaterials`, tweens
// the copies' colours and puts the saved list back.

#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer : public Component {
 public:
  /// Drawn only while true (and the entity is active).
  bool enabled = true;

  /// The material slots, as shared materials. A slot may hold nullptr (drawn white).
  const std::vector<MaterialPtr>& SharedMaterials() const { return materials_; }
  /// Replaces the whole list; copies made by OwnMaterial are dropped from it.
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  /// Slot 0, or nullptr without slots.
  MaterialPtr SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  /// Sets slot 0 (making it when the list is empty).
  void SetSharedMaterial(MaterialPtr material);
  /// This renderer's own copy of slot `slot`'s material: made on the first request and put into
  /// the slot, the same copy on later requests until the list is replaced. The shared material
  /// is not changed. Slot out of range: asserts (nullptr in release builds).
  MaterialPtr OwnMaterial(size_t slot = 0);
  /// OwnMaterial for every slot; returns the list.
  const std::vector<MaterialPtr>& OwnMaterials();
  /// The main colour drawn for `slot` (the last slot for a higher index, white without one).
  Color MainColor(size_t slot = 0) const;
  /// The material drawn for `slot`, chosen as MainColor does; nullptr without slots.
  const Material* MaterialForSlot(size_t slot) const;

  /// Operations for level data (buttons, animation events).
  void Enable() { enabled = true; }
  void Disable() { enabled = false; }
  void Toggle() { enabled = !enabled; }

  /// Level data: "enabled", "materials" (a list of materials, see Material.h).
  static void Declare(TypeBuilder<Renderer>& t) {
    t.Field("enabled", &Renderer::enabled)
        .Field("materials", &Renderer::materials_)
        .Operation("Enable", &Renderer::Enable)
        .Operation("Disable", &Renderer::Disable)
        .Operation("Toggle", &Renderer::Toggle);
  }

 private:
  std::vector<MaterialPtr> materials_;
  std::vector<bool> owned_;  // slot holds this renderer's own copy
};

}  // namespace engine
