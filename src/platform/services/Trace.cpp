/*
 * Turns trace values into JSON text and sends each record to the attached stream as one finished
 * line. Named fields go through Record; raises and publisher calls share WriteArray, which puts a
 * name and an argument list in the record instead. Both stamp the line with the game time read
 * through now_ at that moment, and both format values with WriteValue. The static writers only
 * append to the caller's string, so they work with no stream attached.
 */
#include "platform/services/Trace.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Entity.h"
#include "platform/services/NumberText.h"

namespace engine {

namespace {
template <typename F>
void WriteNumber(std::string& out, F v) {
  if (!std::isfinite(v)) {  // JSON has no inf or nan
    out += "null";
    return;
  }
  // Negative zero compares equal to 0, so this assignment replaces it with positive zero.
  if (v == 0) v = 0;  // no "-0"
  AppendShortest(out, v);
}

}  // namespace

// For example, 1.5 prints as "1.500000" and is cut to "1.5", while 2 becomes "2.0" because the
// zero after the point stays.
void Trace::WriteTime(std::string& out, double t) {
  // Microsecond resolution keeps lines short and stable.
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%.6f", t);
  // Trim trailing zeros, keep one digit after the point.
  while (n > 2 && buf[n - 1] == '0' && buf[n - 2] != '.') --n;
  out.append(buf, static_cast<size_t>(n));
}

void Trace::WriteString(std::string& out, const std::string& s) {
  out += '"';
  // Unsigned, so bytes from 0x80 up do not turn negative and get caught by the control character
  // test; UTF-8 text passes through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void Trace::WriteValue(std::string& out, const TraceValue& v) {
  struct Visitor {
    std::string& out;
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(int i) { out += std::to_string(i); }
    void operator()(float f) { WriteNumber(out, f); }
    void operator()(double d) { WriteNumber(out, d); }
    void operator()(const std::string& s) { WriteString(out, s); }
    void operator()(Vec3 p) {
      out += '[';
      WriteNumber(out, p.x);
      out += ',';
      WriteNumber(out, p.y);
      out += ',';
      WriteNumber(out, p.z);
      out += ']';
    }
    void operator()(const EntityRef& r) {
      // The handle is resolved at write time, so an entity that is already gone gives null.
      Entity* e = r.Get();
      if (!e) {
        out += "null";
        return;
      }
      out += "{\"entity\":";
      WriteString(out, e->Name());
      out += ",\"id\":" + std::to_string(e->Serial()) + "}";
    }
    // The text goes in unescaped and unchecked; an empty one becomes null so that its key or array
    // slot still holds a value.
    void operator()(const RawJson& raw) { out += raw.text.empty() ? "null" : raw.text; }
    void operator()(const std::vector<std::string>& list) {
      out += '[';
      for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        WriteString(out, list[i]);
      }
      out += ']';
    }
  };
  std::visit(Visitor{out}, v);
}

void Trace::Record(const char* type, std::initializer_list<TraceField> fields) {
  if (!out_) return;
  std::string line = "{\"t\":";
  WriteTime(line, now_);
  line += ",\"type\":";
  WriteString(line, type);
  for (const TraceField& f : fields) {
    line += ',';
    WriteString(line, f.key);
    line += ':';
    WriteValue(line, f.value);
  }
  line += "}\n";
  out_->write(line.data(), static_cast<std::streamsize>(line.size()));
}

// nameKey is appended without escaping, so it must be plain text such as "event". With n of 0,
// args is not read and the array is written as [].
void Trace::WriteArray(const char* type, const char* nameKey, const std::string& name,
                       const TraceValue* args, size_t n) {
  if (!out_) return;
  std::string line = "{\"t\":";
  WriteTime(line, now_);
  line += ",\"type\":";
  WriteString(line, type);
  line += ",\"";
  line += nameKey;
  line += "\":";
  WriteString(line, name);
  line += ",\"args\":[";
  for (size_t i = 0; i < n; ++i) {
    if (i) line += ',';
    WriteValue(line, args[i]);
  }
  line += "]}\n";
  out_->write(line.data(), static_cast<std::streamsize>(line.size()));
}

void Trace::Raise(const std::string& event, std::initializer_list<TraceValue> args) {
  WriteArray("raise", "event", event, args.begin(), args.size());
}

void Trace::Raise(const std::string& event, const std::vector<TraceValue>& args) {
  WriteArray("raise", "event", event, args.data(), args.size());
}

void Trace::Publisher(const std::string& call, const std::vector<TraceValue>& args) {
  WriteArray("publisher", "call", call, args.data(), args.size());
}

}  // namespace engine
