#pragma once
// Internal: a linked GL program built from one vertex and one fragment source. The sources are
// written in the common subset of GLSL 3.30 core and GLSL ES 3.00; the version line is
// prepended here, chosen by the current context (desktop GL or GL ES / WebGL2).

#include <string>

namespace engine::detail {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links with the current context. Returns an error text with the compiler's log,
  /// or "".
  std::string Build(const char* name, const char* vertexSource, const char* fragmentSource);
  void Use() const;
  /// Location of a uniform (-1 when the linker dropped it).
  int Uniform(const char* name) const;
  unsigned Id() const { return program_; }

  /// The version line for the current context: "#version 330 core" or "#version 300 es".
  static const char* VersionLine();

 private:
  unsigned program_ = 0;
};

}  // namespace engine::detail
