#pragma once
// The headless trace: one JSON object per line, each with the game time "t" and a "type".
// Same inputs and seed give the same bytes, so traces can be compared and diffed.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/core/Math.h"

namespace engine {

/// JSON text written as it is (a field value dumped by its codec).
struct RawJson {
  std::string text;
};

/// A value in a trace record. Entities are written as {"entity": name, "id": serial}.
using TraceValue = std::variant<bool, int, float, double, std::string, Vec3, EntityRef,
                                std::vector<std::string>, RawJson>;

struct TraceField {
  const char* key;
  TraceValue value;
};

class Trace {
 public:
  /// `now` is the engine's game time, read for each record.
  explicit Trace(const double& now) : now_(now) {}
  /// Starts writing to `out` (not owned); nullptr stops. Nothing is recorded while detached.
  void Attach(std::ostream* out) { out_ = out; }
  bool Enabled() const { return out_ != nullptr; }
  /// Writes {"t":..., "type": type, fields...} as one line.
  void Record(const char* type, std::initializer_list<TraceField> fields);
  /// A hub raise: {"type":"raise","event":...,"args":[...]}.
  void Raise(const std::string& event, std::initializer_list<TraceValue> args);
  void Raise(const std::string& event, const std::vector<TraceValue>& args);
  /// A publisher call: {"type":"publisher","call":...,"args":[...]}.
  void Publisher(const std::string& call, const std::vector<TraceValue>& args);
  /// Optional categories, off unless asked for (`--trace-physics`).
  bool physics = false;

  /// Appends the JSON text of a value (exposed for other JSON-lines writers).
  static void WriteValue(std::string& out, const TraceValue& v);
  static void WriteString(std::string& out, const std::string& s);
  /// Appends a game time as the trace writes it (microseconds, trailing zeros trimmed).
  static void WriteTime(std::string& out, double t);

 private:
  void WriteArray(const char* type, const char* nameKey, const std::string& name,
                  const TraceValue* args, size_t n);
  const double& now_;
  std::ostream* out_ = nullptr;
};

}  // namespace engine
