#pragma once
// Helpers shared by the world's tests.
#include "engine/core/Log.h"

#include <string>

namespace worldtest {

/// Every warning and error the capture saw, one per line ("" when none).
inline std::string Problems(const qb::LogCapture& capture) {
    std::string s;
    for (const auto& e : capture.Entries())
        if (e.level != qb::LogLevel::Info)
            s += e.text + "\n";
    return s;
}

} // namespace worldtest
