/*
 * Reads component fields from JSON, copies them between components and writes them as JSON text,
 * with one codec class per kind of member. A codec gets the member as an untyped pointer, so it
 * must be paired with a member of the type it casts to. Loading reports failure by a non-empty
 * error text. The bounded and list codecs build on other codecs, while the reference codecs
 * resolve ids through the load context and follow a template copy through the copy context. The
 * lookups, component creation and action calls at the top work on the same declared type tables.
 */
#include "platform/data/Fields.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/core/Entity.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/CopyContext.h"
#include "platform/data/Json.h"
#include "platform/data/LoadContext.h"
#include "platform/services/Trace.h"

namespace engine {

using nlohmann::json;

// --- component types and actions ------------------------------------------------------------

const FieldInfo* ComponentType::FindField(const std::string& name) const {
  // Searches in order of declaration, so the first of two equal names wins. The result points into
  // the vector itself, and declaring another field may move it.
  for (const FieldInfo& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(const std::string& name) const {
  // Each operation sits in its own allocation, so the returned pointer survives later
  // declarations. An Action keeps this pointer, which makes that necessary.
  for (const auto& op : operations_)
    if (op->name == name) return op.get();
  return nullptr;
}

std::unique_ptr<Component> ComponentType::Create() const {
  // The factory only constructs the object. The link to its declarations and the callback value
  // are set here, and ActionC skips components that have no type.
  std::unique_ptr<Component> c = factory_();
  c->type_ = this;
  c->callbacks_ = callbacks_;
  return c;
}

void Action::Invoke() const {
  // The target is fetched once, so the pointer tested is the one passed on. A default Action has a
  // null operation and stops here too.
  if (Component* c = target_.Get(); c && op_) op_->invoke(c);
}

namespace detail {

// Gives the kind of a value, not its content, worded to follow "got". A literal such as 2.0 is
// stored as a float, so an int field refuses it with "expected an integer, got a number".
std::string Describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    default:
      return "an unsupported value";
  }
}

namespace {

// Expected() is virtual, so a bounded codec that fails inside its inner Load still reports its own
// range.
std::string Mismatch(const FieldCodec& c, const json& v) {
  return "expected " + c.Expected() + ", got " + Describe(v);
}

void DumpNumber(std::string& out, double v) {
  Trace::WriteValue(out, v);
}

// Plain values: same load, copy by assignment, dump through the trace's JSON writer.
template <typename T>
class ValueCodec : public FieldCodec {
 public:
  // Plain values hold no references, so there is nothing to remap and the context is unused.
  void Copy(void* dst, const void* src, const CopyContext&) const override {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
  }
};

class BoolC : public ValueCodec<bool> {
 public:
  std::string Expected() const override { return "true or false"; }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    // Only true and false pass; 0 and 1 are refused as integers.
    if (!j.value.is_boolean()) return Mismatch(*this, j.value);
    *static_cast<bool*>(m) = j.value.get<bool>();
    return {};
  }
  void Dump(const void* m, std::string& out) const override {
    out += *static_cast<const bool*>(m) ? "true" : "false";
  }
};

class IntC : public ValueCodec<int> {
 public:
  std::string Expected() const override { return "an integer"; }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    const json& v = j.value;
    if (v.is_number_integer() || v.is_number_unsigned()) {
      // Unsigned values are compared as unsigned, because reading them as int64_t first could
      // wrap: 18446744073709551615 would become -1 and pass the signed check. Negative literals
      // take the signed branch.
      if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                                 : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
        return "integer out of range";
      *static_cast<int*>(m) = static_cast<int>(v.get<int64_t>());
      return {};
    }
    return Mismatch(*this, v);
  }
  void Dump(const void* m, std::string& out) const override {
    out += std::to_string(*static_cast<const int*>(m));
  }
};

class FloatC : public ValueCodec<float> {
 public:
  std::string Expected() const override { return "a number"; }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    // Integers count as numbers here, so 2 loads as 2.0f.
    if (!j.value.is_number()) return Mismatch(*this, j.value);
    double d = j.value.get<double>();
    // Checked as a double before narrowing, since converting a value beyond float's range is
    // undefined. For example 1e39 is refused, as the largest float is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      return "number out of range";
    *static_cast<float*>(m) = static_cast<float>(d);
    return {};
  }
  void Dump(const void* m, std::string& out) const override {
    Trace::WriteValue(out, *static_cast<const float*>(m));
  }
};

// An int or float field with its own bounds: read as usual, then checked.
template <typename Inner, typename T>
class BoundedC : public Inner {
 public:
  // Both bounds are inclusive. They are held as doubles, which represent every int and float
  // exactly, so one class serves both types.
  BoundedC(double min, double max) : min_(min), max_(max) {}
  std::string Expected() const override {
    // The qualified call avoids calling this override again. With bounds 0 and 10000 over IntC the
    // text is "an integer from 0 to 10000".
    return Inner::Expected() + " from " + Number(min_) + " to " + Number(max_);
  }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    // The inner codec reads into a local, so a value that is well formed but out of bounds never
    // reaches the member.
    T value{};
    if (std::string err = Inner::Load(&value, j, ctx); !err.empty()) return err;
    // With bounds 0 to 3600, 3600 passes and 3601 gives "3601 is out of range, expected a number
    // from 0 to 3600".
    if (!(value >= min_ && value <= max_))
      return Number(value) + " is out of range, expected " + Expected();
    *static_cast<T*>(m) = value;
    return {};
  }

 private:
  static std::string Number(double v) {
    // Prints whole bounds without decimals, so 3600.0 becomes "3600". The 1e15 limit keeps the
    // cast well inside int64_t, and larger or fractional values go through the trace writer.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
    std::string s;
    Trace::WriteValue(s, v);
    return s;
  }
  double min_, max_;
};

class StringC : public ValueCodec<std::string> {
 public:
  std::string Expected() const override { return "a string"; }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    if (!j.value.is_string()) return Mismatch(*this, j.value);
    *static_cast<std::string*>(m) = j.value.get<std::string>();
    return {};
  }
  void Dump(const void* m, std::string& out) const override {
    Trace::WriteString(out, *static_cast<const std::string*>(m));
  }
};

// Reads an array of `n` (or, when `optional`, n - 1) numbers, each within a float's range, as
// plain float fields are. Returns an error text, empty on success.
std::string ReadFloats(const FieldCodec& c, const json& v, size_t n, float* out,
                       bool lastOptional = false) {
  // With `lastOptional` and n = 4, arrays of 3 or 4 numbers pass. For 3, out[3] is not written, so
  // the caller must have set its default beforehand.
  if (!v.is_array() || !(v.size() == n || (lastOptional && v.size() == n - 1)))
    return Mismatch(c, v);
  // All types are checked before any range, so a wrongly shaped array is reported as a whole
  // rather than by the first number that is too large.
  for (size_t i = 0; i < v.size(); ++i)
    if (!v[i].is_number()) return Mismatch(c, v);
  for (size_t i = 0; i < v.size(); ++i) {
    double d = v[i].get<double>();
    // Written as a negation so that a NaN fails as well. The index in the message counts from 0,
    // and earlier numbers are already in `out`, which is why callers pass a local array.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
      return "number " + std::to_string(i) + " out of range";
    out[i] = static_cast<float>(d);
  }
  return {};
}

void DumpFloats(std::string& out, const float* f, size_t n) {
  out += '[';
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    DumpNumber(out, f[i]);
  }
  out += ']';
}

class Vec2C : public ValueCodec<Vec2> {
 public:
  std::string Expected() const override { return "an array of 2 numbers"; }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    float f[2];
    // Read into a local first, so an error leaves the member as it was; the other vector-like
    // codecs do the same.
    if (std::string err = ReadFloats(*this, j.value, 2, f); !err.empty()) return err;
    *static_cast<Vec2*>(m) = {f[0], f[1]};
    return {};
  }
  void Dump(const void* m, std::string& out) const override {
    auto v = *static_cast<const Vec2*>(m);
    float f[2] = {v.x, v.y};
    DumpFloats(out, f, 2);
  }
};

class Vec3C : public ValueCodec<Vec3> {
 public:
  std::string Expected() const override { return "an array of 3 numbers"; }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    float f[3];
    if (std::string err = ReadFloats(*this, j.value, 3, f); !err.empty()) return err;
    *static_cast<Vec3*>(m) = {f[0], f[1], f[2]};
    return {};
  }
  void Dump(const void* m, std::string& out) const override {
    auto v = *static_cast<const Vec3*>(m);
    float f[3] = {v.x, v.y, v.z};
    DumpFloats(out, f, 3);
  }
};

// Data holds angles while the member holds a quaternion. Several sets of angles describe one
// rotation, so a dump may show other angles than the data gave.
class QuatC : public ValueCodec<Quat> {
 public:
  std::string Expected() const override { return "an array of 3 Euler angles in degrees"; }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    float f[3];
    if (std::string err = ReadFloats(*this, j.value, 3, f); !err.empty()) return err;
    *static_cast<Quat*>(m) = Quat::Euler({f[0], f[1], f[2]});
    return {};
  }
  void Dump(const void* m, std::string& out) const override {
    Vec3 e = static_cast<const Quat*>(m)->ToEuler();
    float f[3] = {e.x, e.y, e.z};
    DumpFloats(out, f, 3);
  }
};

// Accepts both cases, so 'f' and 'F' both give 15, and returns -1 for anything that is not a hex
// digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class ColorC : public ValueCodec<Color> {
 public:
  std::string Expected() const override {
    return "a colour ([r, g, b] or [r, g, b, a] from 0 to 1, or \"#rrggbb\" / \"#rrggbbaa\")";
  }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    const json& v = j.value;
    Color c;
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      // The lengths are the '#' plus 6 or 8 digits. Testing the size first also keeps s[0] from
      // being read on an empty string.
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Mismatch(*this, v);
      // Alpha starts at 1, so a colour given with 6 digits is opaque.
      float ch[4] = {1, 1, 1, 1};
      // Each step reads one pair of digits after the '#', with i / 2 as the channel. "#ff8000"
      // gives 255, 128 and 0, that is 1, about 0.502 and 0, and the loop ends at i = 6. With 9
      // characters, i = 6 reads the alpha pair.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return Mismatch(*this, v);
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
      }
      c = {ch[0], ch[1], ch[2], ch[3]};
    } else {
      // The fourth value stays 1 when the array has only three numbers. Values that are neither
      // string nor array also come this way and are refused by ReadFloats.
      float f[4] = {1, 1, 1, 1};
      if (std::string err = ReadFloats(*this, v, 4, f, true); !err.empty()) return err;
      c = {f[0], f[1], f[2], f[3]};
    }
    *static_cast<Color*>(m) = c;
    return {};
  }
  void Dump(const void* m, std::string& out) const override {
    auto c = *static_cast<const Color*>(m);
    // Writes four numbers whichever form the data used, so a hex string comes out as an array with
    // its alpha.
    float f[4] = {c.r, c.g, c.b, c.a};
    DumpFloats(out, f, 4);
  }
};

class EnumC : public FieldCodec {
 public:
  // A name's index is the enum value it stands for. `size` is the enum's size in bytes, needed
  // because the codec sees the member only as raw memory.
  EnumC(std::vector<std::string> names, size_t size) : names_(std::move(names)), size_(size) {}
  std::string Expected() const override {
    std::string s = "one of";
    for (size_t i = 0; i < names_.size(); ++i) s += (i ? ", \"" : " \"") + names_[i] + "\"";
    return s;
  }
  std::string Load(void* m, const Json& j, LoadContext&) const override {
    const json& v = j.value;
    // Stays -1 when no name matches, which the check after the loop turns into an error.
    int64_t value = -1;
    if (v.is_string()) {
      for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == v.get<std::string>()) value = static_cast<int64_t>(i);
      if (value < 0)
        return "unknown value \"" + v.get<std::string>() + "\", expected " + Expected();
    } else if (v.is_number_integer() || v.is_number_unsigned()) {
      // An unsigned number too large for int64_t turns negative here and is refused by the next
      // check. With three names, 0 to 2 are accepted.
      value = v.get<int64_t>();
      if (value < 0 || value >= static_cast<int64_t>(names_.size()))
        return "value " + std::to_string(value) + " out of range, expected " + Expected();
    } else {
      return Mismatch(*this, v);
    }
    Write(m, value);
    return {};
  }
  void Copy(void* dst, const void* src, const CopyContext&) const override {
    // Copies exactly the enum's bytes, so the neighbouring members stay untouched.
    std::memcpy(dst, src, size_);
  }
  void Dump(const void* m, std::string& out) const override {
    int64_t v = Read(m);
    // Code can set a value that has no name; it is written as a number instead of indexing past
    // the names.
    if (v >= 0 && v < static_cast<int64_t>(names_.size()))
      Trace::WriteString(out, names_[static_cast<size_t>(v)]);
    else
      out += std::to_string(v);
  }

 private:
  void Write(void* m, int64_t v) const {
    // The store must be as wide as the enum: a wider one would overwrite the next member, and a
    // narrower one would leave old bytes behind. The default covers 4-byte enums.
    switch (size_) {
      case 1:
        *static_cast<int8_t*>(m) = static_cast<int8_t>(v);
        break;
      case 2:
        *static_cast<int16_t*>(m) = static_cast<int16_t>(v);
        break;
      case 8:
        *static_cast<int64_t*>(m) = v;
        break;
      default:
        *static_cast<int32_t*>(m) = static_cast<int32_t>(v);
        break;
    }
  }
  int64_t Read(const void* m) const {
    // Has to use the same widths as Write.
    switch (size_) {
      case 1:
        return *static_cast<const int8_t*>(m);
      case 2:
        return *static_cast<const int16_t*>(m);
      case 8:
        return *static_cast<const int64_t*>(m);
      default:
        return *static_cast<const int32_t*>(m);
    }
  }
  std::vector<std::string> names_;
  size_t size_;
};

std::string UnknownId(const std::string& id) {
  return "no entity with id \"" + id + "\"";
}

class EntityRefC : public FieldCodec {
 public:
  std::string Expected() const override { return "an entity id (a string) or null"; }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    if (j.value.is_null()) {
      *static_cast<EntityRef*>(m) = EntityRef();
      return {};
    }
    if (!j.value.is_string()) return Mismatch(*this, j.value);
    // An unknown id is an error and leaves the member unchanged; only an explicit null clears it.
    Entity* e = ctx.ResolveId(j.value.get<std::string>());
    if (!e) return UnknownId(j.value.get<std::string>());
    *static_cast<EntityRef*>(m) = e->Ref();
    return {};
  }
  void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
    // An empty source gives an empty copy. Map returns the entity itself when it lies outside the
    // copied tree, so such references keep their target.
    Entity* e = static_cast<const EntityRef*>(src)->Get();
    *static_cast<EntityRef*>(dst) = e ? ctx.Map(e)->Ref() : EntityRef();
  }
  void Dump(const void* m, std::string& out) const override {
    Trace::WriteValue(out, *static_cast<const EntityRef*>(m));
  }
};

class TemplateC : public FieldCodec {
 public:
  std::string Expected() const override {
    return "a template (an entity id or a template file path) or null";
  }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    if (j.value.is_null()) {
      *static_cast<Template*>(m) = Template();
      return {};
    }
    if (!j.value.is_string()) return Mismatch(*this, j.value);
    std::string error;
    // The resolver supplies the error text, since the string may be an id or a file path.
    Entity* e = ctx.ResolveTemplate(j.value.get<std::string>(), error);
    if (!e) return error;
    *static_cast<Template*>(m) = Template(e->Ref());
    return {};
  }
  void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
    // A template file stays the template to spawn, even when a copy of it refers to it: only
    // references to live parts of the copied tree follow the copy.
    Entity* e = static_cast<const Template*>(src)->Get();
    if (e && !e->IsTemplate()) e = ctx.Map(e);
    *static_cast<Template*>(dst) = e ? Template(e->Ref()) : Template();
  }
  void Dump(const void* m, std::string& out) const override {
    Trace::WriteValue(out, static_cast<const Template*>(m)->Ref());
  }
};

class ComponentRefC : public FieldCodec {
 public:
  // `assign` alone decides whether a component fits. The type index serves only to name the wanted
  // class in an error message.
  ComponentRefC(std::type_index type, bool (*assign)(void*, Component*),
                Component* (*read)(const void*))
      : type_(type), assign_(assign), read_(read) {}
  std::string Expected() const override { return "an entity id (a string) or null"; }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    if (j.value.is_null()) {
      assign_(m, nullptr);
      return {};
    }
    if (!j.value.is_string()) return Mismatch(*this, j.value);
    std::string id = j.value.get<std::string>();
    Entity* e = ctx.ResolveId(id);
    if (!e) return UnknownId(id);
    // Takes the first component that `assign_` accepts. The check behind it is a dynamic_cast, so
    // a component of a derived class matches, and the order of components decides between several.
    for (auto& c : e->Components())
      if (assign_(m, c.get())) return {};
    // The wanted class may not be registered itself, for instance when it is only a base class;
    // the message then says "matching" instead of a name.
    const ComponentType* t = ctx.Registry().Find(type_);
    return "entity \"" + id + "\" has no " + (t ? t->Name() : std::string("matching")) +
           " component";
  }
  void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
    Component* c = read_(src);
    assign_(dst, c ? ctx.Map(c) : nullptr);
  }
  void Dump(const void* m, std::string& out) const override {
    Component* c = read_(m);
    // Writes the component's entity, because the data refers to a component by its entity's id.
    Trace::WriteValue(out, c ? c->GetEntity().Ref() : EntityRef());
  }

 private:
  std::type_index type_;
  bool (*assign_)(void*, Component*);
  Component* (*read_)(const void*);
};

class ActionC : public FieldCodec {
 public:
  std::string Expected() const override {
    return "an object {\"target\": entity id, \"operation\": name[, \"component\": type]} or null";
  }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    const json& v = j.value;
    if (v.is_null()) {
      *static_cast<Action*>(m) = Action();
      return {};
    }
    // Each contains() must come before the matching lookup, as operator[] on a const JSON object
    // requires the key to exist.
    if (!v.is_object() || !v.contains("target") || !v["target"].is_string() ||
        !v.contains("operation") || !v["operation"].is_string())
      return Mismatch(*this, v);
    // Refusing other keys makes a misspelt "component" an error instead of silently binding to
    // whichever component comes first.
    for (auto& [key, _] : v.items())
      if (key != "target" && key != "operation" && key != "component")
        return "unknown key \"" + key + "\" in an action";
    std::string id = v["target"].get<std::string>();
    std::string op = v["operation"].get<std::string>();
    std::string type = v.contains("component") && v["component"].is_string()
                           ? v["component"].get<std::string>()
                           : "";
    Entity* e = ctx.ResolveId(id);
    if (!e) return UnknownId(id);
    for (auto& c : e->Components()) {
      const ComponentType* t = c->Type();
      // An empty `type` lets any component through. A given one must equal the registered name
      // exactly, so base class names do not match here, unlike in ComponentRefC.
      if (!t || (!type.empty() && t->Name() != type)) continue;
      // The first component that has the operation is bound. When two components on the entity
      // share an operation name, the "component" key chooses between them.
      if (const OperationInfo* info = t->FindOperation(op)) {
        *static_cast<Action*>(m) = Action(ComponentRef<Component>(c.get()), info);
        return {};
      }
    }
    return "entity \"" + id + "\" has no " + (type.empty() ? "" : type + " ") +
           "component with an operation \"" + op + "\"";
  }
  void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
    const Action& a = *static_cast<const Action*>(src);
    // The target follows the copy, but the operation pointer is reused because it belongs to the
    // component type, not to one instance.
    Component* c = a.Target().Get();
    *static_cast<Action*>(dst) =
        c ? Action(ComponentRef<Component>(ctx.Map(c)), a.Operation()) : Action();
  }
  void Dump(const void* m, std::string& out) const override {
    const Action& a = *static_cast<const Action*>(m);
    // Covers both an action that was never bound and one whose target is gone, so the operation
    // pointer used below is not null.
    if (!a) {
      out += "null";
      return;
    }
    out += "{\"target\":";
    Trace::WriteValue(out, a.Target().Entity());
    out += ",\"operation\":";
    Trace::WriteString(out, a.Operation()->name);
    out += '}';
  }
};

class ListC : public FieldCodec {
 public:
  ListC(CodecPtr element, ListOps ops) : element_(std::move(element)), ops_(ops) {}
  std::string Expected() const override { return "an array of " + element_->Expected(); }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    if (!j.value.is_array()) return Mismatch(*this, j.value);
    // Fits the list to the data before reading, so default elements beyond the new size are
    // dropped and an empty array clears it. Elements are then read in place, and a later error
    // leaves the earlier ones loaded.
    ops_.resize(m, j.value.size());
    for (size_t i = 0; i < j.value.size(); ++i) {
      std::string err = element_->Load(ops_.at(m, i), Json{j.value[i]}, ctx);
      // Prefixes add up in nested lists, as in "element 1: element 0: expected a number, got a
      // string".
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
    }
    return {};
  }
  void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
    size_t n = ops_.size(src);
    // Resizing can move the storage, so element addresses are taken only afterwards. Copying
    // element by element, rather than assigning the whole list, lets references inside it be
    // remapped.
    ops_.resize(dst, n);
    for (size_t i = 0; i < n; ++i) element_->Copy(ops_.at(dst, i), ops_.cat(src, i), ctx);
  }
  void Dump(const void* m, std::string& out) const override {
    out += '[';
    for (size_t i = 0, n = ops_.size(m); i < n; ++i) {
      if (i) out += ',';
      element_->Dump(ops_.cat(m, i), out);
    }
    out += ']';
  }

 private:
  CodecPtr element_;
  ListOps ops_;
};

// One codec per class, made on first use and shared by every field of that type. This works
// because these codecs have no data of their own; those with parameters are made anew for each
// call below.
template <typename C>
CodecPtr Shared() {
  static CodecPtr codec = std::make_shared<C>();
  return codec;
}

}  // namespace

CodecPtr BoolCodec() {
  return Shared<BoolC>();
}
CodecPtr IntCodec() {
  return Shared<IntC>();
}
CodecPtr FloatCodec() {
  return Shared<FloatC>();
}
CodecPtr StringCodec() {
  return Shared<StringC>();
}
CodecPtr Vec2Codec() {
  return Shared<Vec2C>();
}
CodecPtr Vec3Codec() {
  return Shared<Vec3C>();
}
CodecPtr QuatCodec() {
  return Shared<QuatC>();
}
CodecPtr ColorCodec() {
  return Shared<ColorC>();
}
CodecPtr EntityRefCodec() {
  return Shared<EntityRefC>();
}
CodecPtr TemplateCodec() {
  return Shared<TemplateC>();
}
CodecPtr ActionCodec() {
  return Shared<ActionC>();
}
CodecPtr EnumCodec(std::vector<std::string> names, size_t size) {
  return std::make_shared<EnumC>(std::move(names), size);
}
CodecPtr ComponentRefCodec(std::type_index type, bool (*assign)(void*, Component*),
                           Component* (*read)(const void*)) {
  return std::make_shared<ComponentRefC>(type, assign, read);
}
// The list codec shares ownership of its element codec, which may itself be a list.
CodecPtr ListCodec(CodecPtr element, ListOps ops) {
  return std::make_shared<ListC>(std::move(element), ops);
}
// The two template arguments must agree, because the inner codec writes through a pointer to a
// local of the second type.
CodecPtr BoundedIntCodec(double min, double max) {
  return std::make_shared<BoundedC<IntC, int>>(min, max);
}
CodecPtr BoundedFloatCodec(double min, double max) {
  return std::make_shared<BoundedC<FloatC, float>>(min, max);
}

}  // namespace detail
}  // namespace engine
