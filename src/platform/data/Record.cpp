/*
 * Turns a list of declared fields into one codec that loads, copies and dumps a record by handing
 * each member, located through its field's access function, to that field's own codec.
 */
#include "platform/data/Record.h"

#include "platform/data/Json.h"
#include "platform/services/Trace.h"

namespace engine::detail {

namespace {

class RecordC : public FieldCodec {
 public:
  explicit RecordC(std::vector<RecordField> fields) : fields_(std::move(fields)) {}

  std::string Expected() const override { return "an object with the keys " + Keys(); }

  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    if (!j.value.is_object()) return "expected " + Expected() + ", got " + Describe(j.value);
    for (auto& [key, value] : j.value.items()) {
      const RecordField* f = Find(key);
      if (!f) return "unknown key \"" + key + "\" (keys: " + Keys() + ")";
      // Members are written as their keys are read, so a failure leaves the earlier ones changed.
      // Each level prefixes its key, giving "waves": "enemy": ... for nested records.
      std::string err = f->codec->Load(f->access(m), Json{value}, ctx);
      if (!err.empty()) return "\"" + key + "\": " + err;
    }
    return {};
  }

  void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
    // The cast is needed because access takes a mutable pointer; the source member still reaches
    // the codec's Copy as const void*.
    for (const RecordField& f : fields_)
      f.codec->Copy(f.access(dst), f.access(const_cast<void*>(src)), ctx);
  }

  void Dump(const void* m, std::string& out) const override {
    out += '{';
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i) out += ',';
      Trace::WriteString(out, fields_[i].name);
      out += ':';
      fields_[i].codec->Dump(fields_[i].access(const_cast<void*>(m)), out);
    }
    out += '}';
  }

 private:
  const RecordField* Find(const std::string& name) const {
    // If a name was declared twice, the first declaration wins.
    for (const RecordField& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }
  std::string Keys() const {
    std::string keys;
    // Keys is empty just before the first name, so fields a and b give "a", "b".
    for (const RecordField& f : fields_) keys += (keys.empty() ? "\"" : ", \"") + f.name + "\"";
    return keys.empty() ? "(none)" : keys;
  }

  std::vector<RecordField> fields_;
};

}  // namespace

CodecPtr RecordCodec(std::vector<RecordField> fields) {
  return std::make_shared<RecordC>(std::move(fields));
}

}  // namespace engine::detail
