#pragma once
// Level-data fields, declared once per component class next to its members:
//
//   class TapToStart : public engine::Component {
//    public:
//     engine::ComponentRef<engine::UIText> text;
//     float duration = 1.5f;
//     static void Declare(engine::TypeBuilder<TapToStart>& t) {
//       t.Field("text", &TapToStart::text).Field("duration", &TapToStart::duration);
//     }
//   };
//
// The loader, the validator, template copies and the trace all read this one table.
//
// Supported member types: bool, int, float, std::string, Vec2, Vec3, Quat (Euler degrees in data),
// Color, enums with an `EnumNames` specialisation, EntityRef, Template, ComponentRef<T>, Action
// and std::vector of any of these.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/Math.h"

namespace engine {

/// A reference to an entity template: an entity tree that code copies with `Scene::Instantiate`.
/// In data, the id of an entity in the same file or the path of a template file.
class Template {
 public:
  Template() = default;
  explicit Template(EntityRef root) : root_(root) {}
  Entity* Get() const { return root_.Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  EntityRef Ref() const { return root_; }
  friend bool operator==(const Template& a, const Template& b) { return a.root_ == b.root_; }

 private:
  EntityRef root_;
};

/// A public operation of a component, callable by name from level data.
struct OperationInfo {
  std::string name;
  std::function<void(Component*)> invoke;
};

/// A bound call of a component's public operation, set in level data (buttons, animation events).
class Action {
 public:
  Action() = default;
  Action(ComponentRef<Component> target, const OperationInfo* op) : target_(target), op_(op) {}
  /// Calls the operation; does nothing when the target has been destroyed or nothing is bound.
  void Invoke() const;
  explicit operator bool() const { return op_ && target_; }
  ComponentRef<Component> Target() const { return target_; }
  const OperationInfo* Operation() const { return op_; }

 private:
  ComponentRef<Component> target_;
  const OperationInfo* op_ = nullptr;
};

/// Names of an enum's values in level data, by value from 0: specialise for each enum used in a
/// field, e.g. `template <> struct EnumNames<BoostType> { static constexpr std::array names{...};
/// };`
template <typename E>
struct EnumNames;

namespace detail {
struct Json;         // a JSON value, defined inside the engine
struct LoadContext;  // id lookup and error reporting while a file loads
struct CopyContext;  // template-copy remapping

/// How one field type is read from data, copied between components and written to the trace.
class FieldCodec {
 public:
  virtual ~FieldCodec() = default;
  /// What the data must hold, for error messages: "a number", "an entity id", ...
  virtual std::string Expected() const = 0;
  /// Reads `v` into `member`; returns an error text (empty on success).
  virtual std::string Load(void* member, const Json& v, LoadContext& ctx) const = 0;
  /// Copies `src` to `dst`, remapping references that point inside the copied tree.
  virtual void Copy(void* dst, const void* src, const CopyContext& ctx) const = 0;
  /// Appends the value as JSON text.
  virtual void Dump(const void* member, std::string& out) const = 0;
};
using CodecPtr = std::shared_ptr<const FieldCodec>;

CodecPtr BoolCodec();
CodecPtr IntCodec();
CodecPtr FloatCodec();
CodecPtr StringCodec();
CodecPtr Vec2Codec();
CodecPtr Vec3Codec();
CodecPtr QuatCodec();
CodecPtr ColorCodec();
CodecPtr EntityRefCodec();
CodecPtr TemplateCodec();
CodecPtr ActionCodec();
CodecPtr EnumCodec(std::vector<std::string> names, size_t size);
/// `assign` stores a component into the member and returns false when it is of the wrong type;
/// `read` returns the component a member refers to.
CodecPtr ComponentRefCodec(std::type_index type, bool (*assign)(void*, Component*),
                           Component* (*read)(const void*));
struct ListOps {
  size_t (*size)(const void*);
  void (*resize)(void*, size_t);
  void* (*at)(void*, size_t);
  const void* (*cat)(const void*, size_t);
};
CodecPtr ListCodec(CodecPtr element, ListOps ops);
/// `inner` (an int or float codec) refusing values outside [min, max].
CodecPtr BoundedIntCodec(double min, double max);
CodecPtr BoundedFloatCodec(double min, double max);

template <typename M>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
  static CodecPtr Codec() { return BoolCodec(); }
};
template <>
struct FieldTraits<int> {
  static CodecPtr Codec() { return IntCodec(); }
};
template <>
struct FieldTraits<float> {
  static CodecPtr Codec() { return FloatCodec(); }
};
template <>
struct FieldTraits<std::string> {
  static CodecPtr Codec() { return StringCodec(); }
};
template <>
struct FieldTraits<Vec2> {
  static CodecPtr Codec() { return Vec2Codec(); }
};
template <>
struct FieldTraits<Vec3> {
  static CodecPtr Codec() { return Vec3Codec(); }
};
template <>
struct FieldTraits<Quat> {
  static CodecPtr Codec() { return QuatCodec(); }
};
template <>
struct FieldTraits<Color> {
  static CodecPtr Codec() { return ColorCodec(); }
};
template <>
struct FieldTraits<EntityRef> {
  static CodecPtr Codec() { return EntityRefCodec(); }
};
template <>
struct FieldTraits<Template> {
  static CodecPtr Codec() { return TemplateCodec(); }
};
template <>
struct FieldTraits<Action> {
  static CodecPtr Codec() { return ActionCodec(); }
};

template <typename T>
struct FieldTraits<ComponentRef<T>> {
  static CodecPtr Codec() {
    return ComponentRefCodec(
        std::type_index(typeid(T)),
        [](void* m, Component* c) {
          T* t = c ? dynamic_cast<T*>(c) : nullptr;
          if (c && !t) return false;
          *static_cast<ComponentRef<T>*>(m) = ComponentRef<T>(t);
          return true;
        },
        [](const void* m) -> Component* { return static_cast<const ComponentRef<T>*>(m)->Get(); });
  }
};

template <typename E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
  static CodecPtr Codec() {
    std::vector<std::string> names;
    for (const char* n : EnumNames<E>::names) names.emplace_back(n);
    return EnumCodec(std::move(names), sizeof(E));
  }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
  static CodecPtr Codec() {
    using V = std::vector<T>;
    return ListCodec(FieldTraits<T>::Codec(),
                     ListOps{[](const void* v) { return static_cast<const V*>(v)->size(); },
                             [](void* v, size_t n) { static_cast<V*>(v)->resize(n); },
                             [](void* v, size_t i) -> void* { return &(*static_cast<V*>(v))[i]; },
                             [](const void* v, size_t i) -> const void* {
                               return &(*static_cast<const V*>(v))[i];
                             }});
  }
};
}  // namespace detail

/// The values a numeric field accepts in level data, both ends included.
struct Bounds {
  double min, max;
};
/// Durations and other times in seconds: from 0 to an hour.
constexpr Bounds kSeconds{0, 3600};
/// Counts of things the game makes (particles, copies): from 0 to 10,000.
constexpr Bounds kCount{0, 10000};

/// One declared field of a component class.
struct FieldInfo {
  std::string name;
  detail::CodecPtr codec;
  std::function<void*(Component*)> access;
  const void* Get(const Component* c) const { return access(const_cast<Component*>(c)); }
  void* Get(Component* c) const { return access(c); }
};

/// A registered component class: its name in level data, fields, operations and factory.
class ComponentType {
 public:
  ComponentType(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
  const std::string& Name() const { return name_; }
  std::type_index TypeIndex() const { return type_; }
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const FieldInfo* FindField(const std::string& name) const;
  const OperationInfo* FindOperation(const std::string& name) const;
  const std::vector<std::unique_ptr<OperationInfo>>& Operations() const { return operations_; }
  /// A new component of this type with its default field values.
  std::unique_ptr<Component> Create() const;
  uint32_t Callbacks() const { return callbacks_; }
  /// The check of a loaded component against the scene around it ("" when it passes), or an
  /// empty function.
  const std::function<std::string(const Component&)>& LoadCheck() const { return check_; }

 private:
  template <typename C>
  friend class TypeBuilder;
  friend class ComponentRegistry;
  std::string name_;
  std::type_index type_;
  std::vector<FieldInfo> fields_;
  std::vector<std::unique_ptr<OperationInfo>> operations_;  // stable addresses for Action
  std::function<std::unique_ptr<Component>()> factory_;
  std::function<std::string(const Component&)> check_;
  uint32_t callbacks_ = 0;
};

/// Collects the field and operation declarations of class C.
template <typename C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  /// Declares a level-data field named `name` (spelled as the data spells it).
  template <typename B, typename M>
  requires std::is_base_of_v<B, C> TypeBuilder& Field(const char* name, M B::*member) {
    type_.fields_.push_back(
        {name, detail::FieldTraits<M>::Codec(),
         [member](Component* c) -> void* { return &(static_cast<B*>(c)->*member); }});
    return *this;
  }
  /// Declares an int or float field whose values in data must lie within `bounds`.
  template <typename B, typename M>
  requires std::is_base_of_v<B, C> &&
      (std::is_same_v<M, int> ||
       std::is_same_v<M, float>)TypeBuilder& Field(const char* name, M B::*member, Bounds bounds) {
    Field(name, member);
    type_.fields_.back().codec = std::is_same_v<M, int>
                                     ? detail::BoundedIntCodec(bounds.min, bounds.max)
                                     : detail::BoundedFloatCodec(bounds.min, bounds.max);
    return *this;
  }
  /// Declares a public operation that level data can bind by name (buttons, animation events).
  template <typename B>
  requires std::is_base_of_v<B, C> TypeBuilder& Operation(const char* name, void (B::*fn)()) {
    type_.operations_.push_back(std::make_unique<OperationInfo>(
        OperationInfo{name, [fn](Component* c) { (static_cast<B*>(c)->*fn)(); }}));
    return *this;
  }
  /// A check that the loader runs on every component of this class in a scene once the whole
  /// scene is built and its fields are read (the entity may still be inactive). A non-empty
  /// result fails the load with the file, the entity path and the component named before it.
  TypeBuilder& Check(std::function<std::string(const C&)> check) {
    type_.check_ = [check](const Component& c) { return check(static_cast<const C&>(c)); };
    return *this;
  }
  /// Declares the fields and operations of base class B too (B::Declare must take TypeBuilder<B>&).
  template <typename B>
  requires std::is_base_of_v<B, C> TypeBuilder& Inherit() {
    TypeBuilder<B> base(type_);
    B::Declare(base);
    return *this;
  }

 private:
  ComponentType& type_;
};

}  // namespace engine
