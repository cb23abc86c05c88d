#pragma once

#include "engine/render/gl/Gl.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::gl {

// A linked shader program. Sources are written once for both desktop GL 3.3 and GL ES 3.0: the version
// line and the precision defaults are put in front for the context at hand.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
               std::string* error);
    void Use() const { glUseProgram(id_); }

    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, glm::vec2 value);
    void Set(const char* name, glm::vec3 value);
    void Set(const char* name, glm::vec4 value);
    void Set(const char* name, const glm::mat3& value);
    void Set(const char* name, const glm::mat4& value);

private:
    GLint Location(const char* name);

    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace engine::gl
