/*
 * Turns shader source text into linked GL programs. WithDefines adds compile-time switches to a
 * source; BuildProgram compiles both stages through Compile and links them, returning 0 and a
 * message that names the program and the failed step if one goes wrong.
 */
#include "engine/render/GlUtil.h"

#include <vector>

namespace qb::render {

namespace {
GLuint Compile(GLenum type, const char* src, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> buf(size_t(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

// GLSL ES wants #version on the first line, so the defines go in after the first newline. They
// must end in a newline themselves, or the next source line would join the last define.
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s = source;
    const size_t eol = s.find('\n');
    s.insert(eol == std::string::npos ? s.size() : eol + 1, defines);
    return s;
}

GLuint BuildProgram(const char* name, const char* vertex, const char* fragment,
                    std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return 0;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(size_t(len) + 1);
        glGetProgramInfoLog(p, len, nullptr, buf.data());
        error = std::string(name) + " link: " + buf.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace qb::render
