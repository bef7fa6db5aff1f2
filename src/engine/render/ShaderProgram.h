#pragma once
// A linked GLSL program. Sources are written without a version line, in the subset that
// GLSL 3.30 core and GLSL ES 3.00 share; the version line (and the ES precision defaults)
// are put in front at compile time.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's or linker's message in `error`.
    bool Build(std::string_view vertexSource, std::string_view fragmentSource, bool es, std::string& error);
    unsigned Id() const { return program_; }
    int Uniform(const char* name) const;

    static std::string VersionPrefix(bool es);

private:
    unsigned program_ = 0;
    std::uint64_t contextId_ = 0;
};

}  // namespace engine
