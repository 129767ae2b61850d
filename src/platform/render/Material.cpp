/*
 * Translates materials between level data and shared pointers through a single codec object.
 * Loading accepts null, a bare colour or an object of named keys, and hands each value to the
 * codec for its type, so errors from those codecs pass up through here. Copying duplicates only
 * the pointer, while loading builds a new material.
 */
#include "platform/render/Material.h"

#include "platform/data/Json.h"
#include "platform/services/Trace.h"

namespace engine {
namespace detail {

namespace {

using nlohmann::json;

// Copies of a template share the material object: that is what "shared" means for materials.
class MaterialC : public FieldCodec {
 public:
  std::string Expected() const override {
    return "a material ({\"color\": ..., \"emission\": ..., \"unlit\": ..., \"name\": ...}, a "
           "colour, or null)";
  }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    MaterialPtr& out = *static_cast<MaterialPtr*>(m);
    const json& v = j.value;
    // Null is a valid value, not an error: it drops this holder's reference and leaves the pointer
    // empty.
    if (v.is_null()) {
      out.reset();
      return {};
    }
    // Always a fresh object: an override must never write into a material that a template
    // copy still shares.
    auto mat = std::make_shared<Material>();
    // A string or array can only be a bare colour, so the other fields keep their defaults, which
    // makes the material lit and without glow.
    if (v.is_string() || v.is_array()) {
      std::string err = ColorCodec()->Load(&mat->color, j, ctx);
      if (!err.empty()) return err;
      out = std::move(mat);
      return {};
    }
    if (!v.is_object()) return "expected " + Expected() + ", got " + Describe(v);
    for (auto& [key, value] : v.items()) {
      std::string err;
      if (key == "color") {
        err = ColorCodec()->Load(&mat->color, Json{value}, ctx);
      } else if (key == "emission") {
        err = ColorCodec()->Load(&mat->emission, Json{value}, ctx);
      } else if (key == "unlit") {
        err = BoolCodec()->Load(&mat->unlit, Json{value}, ctx);
      } else if (key == "name") {
        err = StringCodec()->Load(&mat->name, Json{value}, ctx);
      } else {
        return "unknown key \"" + key + "\" in a material (keys: color, emission, unlit, name)";
      }
      // Prefixing the key tells the level designer which entry of the material failed.
      if (!err.empty()) return "\"" + key + "\": " + err;
    }
    // The pointer is replaced only after every key has loaded, so an error part way leaves the
    // previous material in place.
    out = std::move(mat);
    return {};
  }
  void Copy(void* dst, const void* src, const CopyContext&) const override {
    *static_cast<MaterialPtr*>(dst) = *static_cast<const MaterialPtr*>(src);
  }
  void Dump(const void* m, std::string& out) const override {
    const MaterialPtr& mat = *static_cast<const MaterialPtr*>(m);
    if (!mat) {
      out += "null";
      return;
    }
    out += "{\"name\":";
    Trace::WriteString(out, mat->name);
    out += ",\"color\":";
    ColorCodec()->Dump(&mat->color, out);
    out += ",\"unlit\":";
    out += mat->unlit ? "true" : "false";
    out += '}';
  }
};

}  // namespace

CodecPtr MaterialCodec() {
  // Built on the first call and then shared by all callers; the codec has no fields, so sharing it
  // carries no state between loads.
  static CodecPtr codec = std::make_shared<MaterialC>();
  return codec;
}

}  // namespace detail
}  // namespace engine
