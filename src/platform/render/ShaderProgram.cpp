/*
 * Compiles a vertex and a fragment shader, links them and answers with an empty string or an error
 * text naming the stage that failed. Build replaces the held program only after a successful link,
 * so a failed rebuild leaves the previous one usable. Creating, using and destroying a program all
 * need its GL context current.
 */
#include "platform/render/ShaderProgram.h"

#include <vector>

#include "platform/render/GL.h"

namespace engine::detail {

namespace {

std::string Log(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing null. A length of 0 still gets one zero byte, so the
  // result is a valid empty string.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  const std::string full = std::string(ShaderProgram::VersionLine()) + "\n" + source;
  const char* text = full.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = Log(s, false);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

const char* ShaderProgram::VersionLine() {
  return gl::IsDesktop() ? "#version 330 core" : "#version 300 es";
}

std::string ShaderProgram::Build(const char* name, const char* vertexSource,
                                 const char* fragmentSource) {
  std::string error;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return std::string(name) + " vertex shader: " + error;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return std::string(name) + " fragment shader: " + error;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go when the program does, so neither
  // path below has to free them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = Log(p, true);
    glDeleteProgram(p);
    return std::string(name) + " program: " + error;
  }
  // Uniform locations fetched from the old program do not carry over; look them up again after a
  // rebuild.
  if (program_) glDeleteProgram(program_);
  program_ = p;
  return {};
}

void ShaderProgram::Use() const {
  glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) const {
  return glGetUniformLocation(program_, name);
}

}  // namespace engine::detail
