#pragma once
// QB_ASSERT(cond, "what to do about it"): the voice of a programmer error.
//
// When `cond` is false it logs one error with the file, the line, the condition and the
// fix-it text, then stops a debug or sanitizer build (abort, so the debugger or the
// sanitizer shows the stack). Release builds log and go on; so does a run whose log is
// being captured silently (a test that provokes the error on purpose checks the message).
//
// Only for mistakes in our own code: a bad content file, a stored setting or player input
// keeps its clear error and safe default instead.
//
//   QB_ASSERT(slot.alive, "the body was destroyed: drop the handle when its owner goes");
namespace qb {

/// Reports a failed QB_ASSERT (see above). Returns only when the run goes on.
void AssertFailed(const char* condition, const char* fix, const char* file, int line);

} // namespace qb

#define QB_ASSERT(cond, fix)                                                                       \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::qb::AssertFailed(#cond, fix, __FILE__, __LINE__);                                    \
    } while (0)
