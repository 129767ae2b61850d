/*
 * Holds colour keys sorted by time, blends linearly between neighbours, and supplies the codec
 * that reads and writes gradients as JSON. Loaded keys pass through the same constructor as keys
 * given in code, and Evaluate relies on the clamping and sorting done there. Colours themselves
 * are left to the colour codec.
 */
#include "platform/render/Gradient.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Json.h"
#include "platform/services/Trace.h"

namespace engine {

Gradient::Gradient(std::vector<Key> keys) : keys_(std::move(keys)) {
  for (Key& k : keys_) k.time = Clamp01(k.time);
  // A stable sort keeps keys of equal time in the order given, which decides the colour on each
  // side of a hard step.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
  if (keys_.empty()) return {};
  t = Clamp01(t);
  if (t <= keys_.front().time) return keys_.front().color;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    // Stops at the first key at or after t. With keys A and B both at 0.5, t = 0.5 gives A and
    // anything just above starts from B.
    if (t > b.time) continue;
    float span = b.time - a.time;
    // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25. Nearly coincident keys take the later colour
    // instead of dividing by a tiny span.
    float f = span > 1e-6f ? (t - a.time) / span : 1.f;
    return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
            a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
  }
  return keys_.back().color;
}

bool operator==(const Gradient& a, const Gradient& b) {
  if (a.keys_.size() != b.keys_.size()) return false;
  for (size_t i = 0; i < a.keys_.size(); ++i)
    if (a.keys_[i].time != b.keys_[i].time || !(a.keys_[i].color == b.keys_[i].color)) return false;
  return true;
}

namespace detail {

namespace {

using nlohmann::json;

class GradientC : public FieldCodec {
 public:
  std::string Expected() const override {
    return "a gradient (an array of colours, or of {\"time\": 0..1, \"color\": colour} keys)";
  }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    const json& v = j.value;
    if (!v.is_array() || v.empty()) return "expected " + Expected() + ", got " + Describe(v);
    // Keys gather here and reach the target only once the whole array has passed, so a failed load
    // leaves the old gradient in place.
    std::vector<Gradient::Key> keys;
    for (size_t i = 0; i < v.size(); ++i) {
      const json& e = v[i];
      Gradient::Key k;
      std::string where = "key " + std::to_string(i) + ": ";
      if (e.is_object()) {
        // Presence is checked before indexing because operator[] on a const json object must not
        // be given a missing key.
        if (!e.contains("time") || !e["time"].is_number() || !e.contains("color"))
          return where + "expected {\"time\": 0..1, \"color\": colour}";
        for (auto& [key, _] : e.items())
          if (key != "time" && key != "color") return where + "unknown key \"" + key + "\"";
        double t = e["time"].get<double>();
        // Out-of-range times are refused here, although the constructor would clamp them; the
        // negated test also catches NaN.
        if (!(t >= 0 && t <= 1)) return where + "\"time\" must be from 0 to 1";
        k.time = static_cast<float>(t);
        std::string err = ColorCodec()->Load(&k.color, Json{e["color"]}, ctx);
        if (!err.empty()) return where + err;
      } else {
        std::string err = ColorCodec()->Load(&k.color, Json{e}, ctx);
        if (!err.empty()) return where + err;
        // Bare colours are spread evenly by index: three entries land at 0, 0.5 and 1. A lone one
        // gets 0, which avoids dividing by zero.
        k.time = v.size() == 1 ? 0.f : static_cast<float>(i) / static_cast<float>(v.size() - 1);
      }
      keys.push_back(k);
    }
    *static_cast<Gradient*>(m) = Gradient(std::move(keys));
    return {};
  }
  void Copy(void* dst, const void* src, const CopyContext&) const override {
    *static_cast<Gradient*>(dst) = *static_cast<const Gradient*>(src);
  }
  void Dump(const void* m, std::string& out) const override {
    out += '[';
    bool first = true;
    // Times are always written out, so a gradient loaded from bare colours is dumped in the keyed
    // form.
    for (const Gradient::Key& k : static_cast<const Gradient*>(m)->Keys()) {
      if (!first) out += ',';
      first = false;
      out += "{\"time\":";
      Trace::WriteValue(out, k.time);
      out += ",\"color\":";
      ColorCodec()->Dump(&k.color, out);
      out += '}';
    }
    out += ']';
  }
};

}  // namespace

CodecPtr GradientCodec() {
  static CodecPtr codec = std::make_shared<GradientC>();
  return codec;
}

}  // namespace detail
}  // namespace engine
