#include "platform/data/JsonText.h"

#include <cstdio>

namespace engine::detail {

using nlohmann::json;

namespace {

// "line L, column C" of a byte offset.
std::string Position(const std::string& text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The offset of the first bracket that opens one level too many, or npos. A plain scan that
// knows strings, so the parser (which recurses) never sees a document nested too deep.
size_t TooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

// Builds the document like nlohmann's own parser, and keeps the position of an error of any
// kind (its number overflow carries none of its own).
class Sax : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  explicit Sax(json& out) : json_sax_dom_parser(out, false) {}
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) {
    position_ = position;
    std::string what = ex.what();
    // nlohmann's text starts with "[json.exception.parse_error.101] parse error at ...: ".
    size_t colon = what.find("; ");
    if (colon == std::string::npos) colon = what.find("] ");
    detail_ = colon == std::string::npos ? what : what.substr(colon + 2);
    return false;
  }
  size_t Position() const { return position_; }
  const std::string& Detail() const { return detail_; }

 private:
  size_t position_ = 0;
  std::string detail_;
};

}  // namespace

std::string ParseJson(const std::string& text, json& out) {
  out = nullptr;
  if (size_t at = TooDeepAt(text); at != std::string::npos)
    return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
           Position(text, at);
  // The parser takes a NUL byte for the end of the text and would ignore whatever follows it;
  // JSON allows no raw control character anywhere, so a file holding one is refused.
  if (size_t at = text.find('\0'); at != std::string::npos)
    return "malformed JSON at " + Position(text, at) + ": a NUL byte";
  json doc;
  Sax sax(doc);
  if (!json::sax_parse(text, &sax)) {
    size_t at = sax.Position() ? sax.Position() - 1 : 0;
    return "malformed JSON at " + Position(text, at) + ": " + OneLine(sax.Detail());
  }
  out = std::move(doc);
  return {};
}

std::string Excerpt(const json& v, size_t limit) {
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > limit) {
    while (limit > 0 && (static_cast<unsigned char>(s[limit]) & 0xC0) == 0x80) --limit;
    s = s.substr(0, limit) + "...";
  }
  return OneLine(s);
}

std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine::detail
