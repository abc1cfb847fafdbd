#include "engine/core/Assert.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <string>

namespace qb {

void AssertFailed(const char* condition, const char* fix, const char* file, int line) {
    const std::string text = std::string(file) + ":" + std::to_string(line) +
                             ": programmer error: " + condition + " does not hold; " + fix;
    Log::Error(text);
#ifndef NDEBUG
    // A silenced capture means a test provokes this on purpose and reads the message.
    Engine* engine = Engine::Current();
    if (!engine || engine->log().echo())
        std::abort();
#endif
}

} // namespace qb
