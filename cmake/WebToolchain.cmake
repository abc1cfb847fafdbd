# Toolchain of the browser build: Debian's emscripten (WebAssembly + WebGL 2), with the
# libraries tools/web/deps.sh built into QB_WEB_PREFIX. Used by tools/web.sh:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake -DQB_WEB_PREFIX=<prefix> ...
set(QB_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Where emscripten is installed")
include("${QB_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

set(QB_WEB_PREFIX "" CACHE PATH "Prefix holding the browser build's libraries")
if(NOT QB_WEB_PREFIX)
  message(FATAL_ERROR "QB_WEB_PREFIX is not set: build the libraries with tools/web/deps.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${QB_WEB_PREFIX}")

# Exceptions as WebAssembly exceptions (without this flag a throw aborts), for every object
# and the link; the <coroutine> stand-in on the include path of this build only.
# The experimental coroutine names are all this libc++ has: no warning for using them.
string(APPEND CMAKE_CXX_FLAGS_INIT " -fwasm-exceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/web/compat"
       " -Wno-deprecated-experimental-coroutine")
string(APPEND CMAKE_C_FLAGS_INIT " -fwasm-exceptions")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fwasm-exceptions")

# Optimised for size: the download is the phone's first wait (-O3 is about 10 % larger and
# saves about a third of the game's CPU time a frame, which is not what limits the frame).
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE_INIT "-Os -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-Os")
