// Not compiled: the formatter's own file may call to_chars (fixture for check_to_chars.sh).
#include <charconv>

int Format(char* out, double v) {
    return int(std::to_chars(out, out + 32, v).ptr - out);
}
