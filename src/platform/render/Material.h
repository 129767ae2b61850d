#pragma once
// A surface look: the main colour that tints a mesh, and whether light shades it. Materials are
// shared: every renderer (and every copy of a template) that was given the same material draws
// with it, so changing a shared material changes them all. A renderer hands out its own copy on
// request (`Renderer::OwnMaterial`), which leaves the shared one as it was.
//
// In level data a material is written inline where a field or a list holds one:
//   {"name": "Red", "color": [1, 0, 0, 1], "unlit": false}
// or as a colour alone ("#ff0000" or [1, 0, 0]) for a lit material of that colour.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/data/Fields.h"

namespace engine {

class Material;
/// Materials are held by shared pointer; a null pointer draws as the default white.
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  /// White, lit.
  Material() = default;
  /// Lit, of colour `c`.
  explicit Material(Color c, std::string n = {}) : name(std::move(n)), color(c) {}

  /// A label for the trace and for level designers; not used for drawing.
  std::string name;
  /// The main colour: multiplies the lit surface. Alpha below 1 draws the surface see-through.
  Color color{1, 1, 1, 1};
  /// Added to the lit colour (glow); alpha is ignored.
  Color emission{0, 0, 0, 1};
  /// True: drawn with its colour as it is, without light.
  bool unlit = false;

  /// A new material with the same values, shared with nobody yet.
  MaterialPtr Clone() const { return std::make_shared<Material>(*this); }
  /// A new material of colour `c`.
  static MaterialPtr Make(Color c, std::string name = {}) {
    return std::make_shared<Material>(c, std::move(name));
  }
};

namespace detail {
/// How level data writes a material (see the top of this file).
CodecPtr MaterialCodec();
template <>
struct FieldTraits<MaterialPtr> {
  static CodecPtr Codec() { return MaterialCodec(); }
};
}  // namespace detail

}  // namespace engine
