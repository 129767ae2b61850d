/*
 * Converts one state object of the level data into an AnimatorState and checks it on the way. The
 * Read helpers return an empty string on success and otherwise a message, which Load prefixes with
 * the state's name before handing it on. Load stops at the first error and fills a local state
 * that is moved to the target only at the end, so a rejected state leaves the target as it was.
 * The animator relies on what is checked here, such as the order of events.
 */
#include "platform/anim/AnimatorState.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Json.h"
#include "platform/services/Trace.h"

namespace engine {
namespace detail {

namespace {

using nlohmann::json;

// Leaves `out` alone on failure, so a default stays in place. Zero is refused because the animator
// divides by the length.
std::string ReadPositive(const json& v, const char* key, float& out) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0)
    return std::string("\"") + key + "\": expected a number above 0, got " + Describe(v);
  out = v.get<float>();
  return {};
}

// Each key names a parameter and the JSON type of its value picks the kind of test: a boolean asks
// for true or false, an object for a threshold.
std::string ReadConditions(const json& v, std::vector<AnimationCondition>& out) {
  if (!v.is_object())
    return "\"when\": expected an object of parameter conditions, got " + Describe(v);
  for (auto& [name, test] : v.items()) {
    AnimationCondition c;
    c.parameter = name;
    if (test.is_boolean()) {
      c.kind = test.get<bool>() ? AnimationCondition::kIsTrue : AnimationCondition::kIsFalse;
    } else if (test.is_object() && test.size() == 1 &&
               (test.contains("above") || test.contains("below"))) {
      // Exactly one of the two keys is present here. An object with both is refused, so a state
      // cannot ask for a band such as 0.2 to 0.8 of one parameter.
      const json& n = test.contains("above") ? test["above"] : test["below"];
      // The limit lies just under the largest float, so the narrowing below cannot overflow; the
      // negated comparison refuses NaN as well.
      if (!n.is_number() || !(std::fabs(n.get<double>()) <= 3.4e38))
        return "\"when\": \"" + name + "\": the threshold must be a number within a float's range";
      c.kind = test.contains("above") ? AnimationCondition::kAbove : AnimationCondition::kBelow;
      c.value = n.get<float>();
    } else {
      return "\"when\": \"" + name + "\": expected true, false, {\"above\": n} or {\"below\": n}";
    }
    out.push_back(std::move(c));
  }
  return {};
}

// Needs the final length of the state, because every event time is checked against it.
std::string ReadEvents(const json& v, float length, std::vector<AnimationEvent>& out) {
  if (!v.is_array()) return "\"events\": expected an array, got " + Describe(v);
  for (size_t i = 0; i < v.size(); ++i) {
    const json& e = v[i];
    std::string where = "\"events\": element " + std::to_string(i) + ": ";
    if (!e.is_object() || !e.contains("time") || !e.contains("operation"))
      return where + "expected {\"time\": seconds, \"operation\": name}";
    AnimationEvent ev;
    for (auto& [key, value] : e.items()) {
      if (key == "time") {
        if (!value.is_number() || !std::isfinite(value.get<double>()))
          return where + "\"time\" must be a number";
        ev.time = value.get<float>();
      } else if (key == "operation" || key == "component") {
        if (!value.is_string() || value.get<std::string>().empty())
          return where + "\"" + key + "\" must be a non-empty string";
        (key == "operation" ? ev.operation : ev.component) = value.get<std::string>();
      } else {
        // Refusing unknown keys makes a misspelt optional key an error instead of a silently
        // missing setting.
        return where + "unknown key \"" + key + "\"";
      }
    }
    // The end itself is allowed: in a clip of 1.2 s an event at 1.2 passes and one at 1.3 is
    // refused. The small margin absorbs float rounding.
    if (ev.time < 0 || ev.time > length + 1e-6f)
      return where + "\"time\" must lie within the state, from 0 to its length (" +
             std::to_string(length) + ")";
    out.push_back(std::move(ev));
  }
  // Events of one pass fire in time order.
  std::stable_sort(out.begin(), out.end(), [](const AnimationEvent& a, const AnimationEvent& b) {
    // The sort is stable, so events with equal times keep the order in which the level data lists
    // them. Animator::FireEvents walks the list in this order and does not sort again.
    return a.time < b.time;
  });
  return {};
}

// Has no data members; all working state lives in the arguments and locals of its methods, so one
// instance can serve every field.
class AnimatorStateC : public FieldCodec {
 public:
  std::string Expected() const override {
    return "an animation state ({\"name\": ..., \"pose\": ..., \"loop\": ..., \"length\": ..., "
           "\"when\": ..., \"events\": ...})";
  }
  std::string Load(void* m, const Json& j, LoadContext& ctx) const override {
    const json& v = j.value;
    if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
        v["name"].get<std::string>().empty())
      return "expected " + Expected() + " with a non-empty \"name\"";
    AnimatorState s;
    s.name = v["name"].get<std::string>();
    std::string where = "state \"" + s.name + "\": ";
    // Length first: event times are checked against it.
    if (v.contains("length")) {
      std::string err = ReadPositive(v["length"], "length", s.length);
      if (!err.empty()) return where + err;
    }
    for (auto& [key, value] : v.items()) {
      std::string err;
      // Both were read above; without this branch they would end up as unknown keys.
      if (key == "name" || key == "length") {
        continue;
      } else if (key == "pose") {
        err = FieldTraits<PoseKind>::Codec()->Load(&s.pose, Json{value}, ctx);
        // The codec of the enum knows nothing of the key it reads for, so the key is added here.
        if (!err.empty()) err = "\"pose\": " + err;
      } else if (key == "loop") {
        if (value.is_boolean()) {
          s.loop = value.get<bool>();
        } else {
          err = "\"loop\": expected true or false";
        }
      } else if (key == "speed") {
        err = ReadPositive(value, "speed", s.speed);
      } else if (key == "when") {
        err = ReadConditions(value, s.when);
      } else if (key == "events") {
        err = ReadEvents(value, s.length, s.events);
      } else if (key == "blend") {
        // The order matters: the first name feeds the sideways float of a Run pose, the second the
        // forward one.
        if (value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_string()) {
          s.blendX = value[0].get<std::string>();
          s.blendZ = value[1].get<std::string>();
        } else {
          err = "\"blend\": expected two float parameter names, [\"X\", \"Z\"]";
        }
      } else {
        err = "unknown key \"" + key +
              "\" (keys: name, pose, loop, length, speed, when, events, blend)";
      }
      if (!err.empty()) return where + err;
    }
    *static_cast<AnimatorState*>(m) = std::move(s);
    return {};
  }
  void Copy(void* dst, const void* src, const CopyContext&) const override {
    *static_cast<AnimatorState*>(dst) = *static_cast<const AnimatorState*>(src);
  }
  // Writes a summary of four keys. Two states that differ only in speed, conditions, events or
  // blend names give the same text.
  void Dump(const void* m, std::string& out) const override {
    const AnimatorState& s = *static_cast<const AnimatorState*>(m);
    out += "{\"name\":";
    Trace::WriteString(out, s.name);
    out += ",\"pose\":";
    FieldTraits<PoseKind>::Codec()->Dump(&s.pose, out);
    out += ",\"loop\":";
    out += s.loop ? "true" : "false";
    out += ",\"length\":";
    Trace::WriteValue(out, s.length);
    out += '}';
  }
};

}  // namespace

CodecPtr AnimatorStateCodec() {
  // Created on the first call and shared by all later ones.
  static CodecPtr codec = std::make_shared<AnimatorStateC>();
  return codec;
}

}  // namespace detail
}  // namespace engine
