/*
 * Compiles a vertex and a fragment shader, links them into one program and reports failures as
 * text. Build puts the version prefix before both sources, and each failing step frees the shaders
 * or program made so far. Uniform locations can be asked for once Build has succeeded.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include <vector>

#include "engine/render/GlContext.h"

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the terminating zero and is 0 without a log; the one-byte minimum
    // then yields an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return text.data();
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string ShaderProgram::VersionPrefix(bool es) {
    // GLSL wants the version line ahead of any code, and ES fragment shaders have no default float
    // precision.
    return es ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n" : "#version 330 core\n";
}

ShaderProgram::~ShaderProgram() {
    // The program name is valid only in the context recorded by Build.
    if (program_ != 0 && contextId_ == GlContext::CurrentId()) {
        glDeleteProgram(program_);
    }
}

bool ShaderProgram::Build(std::string_view vertexSource, std::string_view fragmentSource, bool es,
                          std::string& error) {
    const std::string prefix = VersionPrefix(es);
    GLuint vertex = Compile(GL_VERTEX_SHADER, prefix + std::string(vertexSource), error);
    if (vertex == 0) {
        return false;
    }
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, prefix + std::string(fragmentSource), error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    contextId_ = GlContext::CurrentId();
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion here; GL frees it along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + InfoLog(program_, true);
        glDeleteProgram(program_);
        // Zero keeps the destructor from deleting the program again.
        program_ = 0;
        return false;
    }
    return true;
}

int ShaderProgram::Uniform(const char* name) const {
    // Gives -1 for a name the linked program does not use, and glUniform calls ignore that
    // location.
    return glGetUniformLocation(program_, name);
}

}  // namespace engine
