#pragma once
// Plain records in level data: a struct that is not a component but declares its fields the way
// a component does, and then serves as a field type of its own, alone or in a list:
//
//   struct Wave {
//     std::vector<engine::EntityRef> enemy;
//     static void Declare(engine::RecordBuilder<Wave>& r) { r.Field("enemy", &Wave::enemy); }
//   };
//   ...  std::vector<Wave> waves;   t.Field("waves", &Spawner::waves);
//
// In data a record is an object of its field values, {"enemy": ["e1", "e2"]}. Keys left out keep
// the record's current values (its defaults when it is new); unknown keys are refused with the
// list of known ones. Copies remap references the way component fields do.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Fields.h"

namespace engine {

/// One declared field of a record type.
struct RecordField {
  std::string name;
  detail::CodecPtr codec;
  /// The member inside a record (given as void*).
  std::function<void*(void*)> access;
};

/// Collects the field declarations of record type R.
template <typename R>
class RecordBuilder {
 public:
  /// Declares the field `name` (spelled as the data spells it) of type M.
  template <typename M>
  RecordBuilder& Field(const char* name, M R::*member) {
    fields_.push_back({name, detail::FieldTraits<M>::Codec(),
                       [member](void* r) -> void* { return &(static_cast<R*>(r)->*member); }});
    return *this;
  }
  std::vector<RecordField> Take() { return std::move(fields_); }

 private:
  std::vector<RecordField> fields_;
};

namespace detail {
/// The codec of a record type with these fields.
CodecPtr RecordCodec(std::vector<RecordField> fields);

/// A type with `static void Declare(RecordBuilder<R>&)` is a record field type.
template <typename R>
requires requires(RecordBuilder<R>& b) {
  R::Declare(b);
}
struct FieldTraits<R> {
  static CodecPtr Codec() {
    static const CodecPtr codec = [] {
      RecordBuilder<R> b;
      R::Declare(b);
      return RecordCodec(b.Take());
    }();
    return codec;
  }
};
}  // namespace detail

}  // namespace engine
