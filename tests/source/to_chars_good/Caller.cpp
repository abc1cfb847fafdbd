// Not compiled: a fixture for tools/check_to_chars.sh, which must accept these lines.
// std::to_chars mentioned in a comment is not a call.
#include <charconv>

int Format(char* out, int v) {
    return int(std::to_chars(out, out + 32, v).ptr - out); // integer to_chars
}
