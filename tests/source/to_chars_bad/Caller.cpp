// Not compiled: a fixture for tools/check_to_chars.sh, which must reject this caller.
#include <charconv>

int Format(char* out, float v) {
    return int(std::to_chars(out, out + 32, v).ptr - out);
}
