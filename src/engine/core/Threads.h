#pragma once
// Whether this build can start threads. The browser build has no shared memory between
// workers, so there a std::thread cannot start: work that would go to a thread of its own
// (scene parsing, the simulated ad networks) runs on the main thread instead.
namespace qb {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

} // namespace qb
