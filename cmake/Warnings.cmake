add_library(qb_options INTERFACE)
target_compile_options(qb_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
# The modules are shared libraries only so that their static registrations always run; no
# one interposes their symbols. Without this every call between functions of one module
# goes through the library's call table and cannot be inlined.
if(EMSCRIPTEN) # the browser build's clang: static modules, and two warnings GCC does not give
  target_compile_options(qb_options INTERFACE -Wno-unused-private-field
                                              -Wno-potentially-evaluated-expression)
else()
  target_compile_options(qb_options INTERFACE -fno-semantic-interposition)
endif()
if(QB_WERROR)
  target_compile_options(qb_options INTERFACE -Werror)
endif()
if(QB_SANITIZE)
  target_compile_options(qb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(qb_options INTERFACE -fsanitize=address,undefined)
endif()
if(QB_FUZZ)
  # Every module carries the fuzzer's coverage hooks and the sanitizers; the fuzz targets
  # link the fuzzer itself (tests/fuzz).
  target_compile_options(qb_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                              -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(qb_options INTERFACE -fsanitize=address,undefined)
endif()
