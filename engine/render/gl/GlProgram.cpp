/*
 * Compiles and links a vertex and fragment shader pair and sets its uniforms by name. Build makes
 * one program from both sources or reports which stage failed. Set finds the uniform's location
 * through a cache and writes to the program in use, so Use must come before it.
 */
#include "engine/render/gl/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace engine::gl {
namespace {

// GLSL wants the version line ahead of other code, so the sources must not carry their own. ES
// fragment shaders have no default float precision, hence the extra lines.
std::string Prefix() {
    if (IsDesktopGl()) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint Compile(GLenum stage, std::string_view source, std::string* log) {
    const std::string text = Prefix() + std::string(source);
    const char* data = text.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &data, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zero byte keeps the text terminated even when the driver reports a length of
        // 0.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, buffer.data());
        *log = buffer.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                      std::string* error) {
    std::string log;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, &log);
    if (!vertex) {
        *error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
    if (!fragment) {
        glDeleteShader(vertex);
        *error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // Attached shaders are just marked for deletion here and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    // id_ keeps the failed program, and the destructor deletes it.
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
        glGetProgramInfoLog(id_, length, nullptr, buffer.data());
        *error = std::string(name) + " link: " + buffer.data();
        return false;
    }
    return true;
}

// A name the program does not use gives -1, which is cached too; glUniform calls ignore that
// location.
GLint GlProgram::Location(const char* name) {
    const auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    const GLint location = glGetUniformLocation(id_, name);
    locations_.emplace(name, location);
    return location;
}

// Also serves samplers and flags. The argument's type picks the GL call, so 0 and 0.0f are not
// interchangeable.
void GlProgram::Set(const char* name, int value) {
    glUniform1i(Location(name), value);
}
void GlProgram::Set(const char* name, float value) {
    glUniform1f(Location(name), value);
}
void GlProgram::Set(const char* name, glm::vec2 value) {
    glUniform2fv(Location(name), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* name, glm::vec3 value) {
    glUniform3fv(Location(name), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* name, glm::vec4 value) {
    glUniform4fv(Location(name), 1, glm::value_ptr(value));
}
// glm stores matrices column by column as GL expects, so nothing is transposed.
void GlProgram::Set(const char* name, const glm::mat3& value) {
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

} // namespace engine::gl
