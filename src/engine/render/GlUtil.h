#pragma once
// Private to src/engine/render: GL ES 3 headers and small helpers for its .cpp files.
#include <GLES3/gl3.h>

#include <string>

namespace qb::render {

/// Compiles and links a program; on failure returns 0 and fills `error` with the log.
GLuint BuildProgram(const char* name, const char* vertex, const char* fragment, std::string& error);
/// `source` with `defines` (lines of "#define NAME VALUE") put after its #version line.
std::string WithDefines(const char* source, const std::string& defines);
/// Uniform location, cached by the caller; -1 when the program does not use it.
inline GLint Uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

} // namespace qb::render
