# Every dependency comes from Debian's archive; nothing is vendored or downloaded.
if(EMSCRIPTEN)
  include(cmake/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(GTest CONFIG REQUIRED)
if(QB_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

# Bullet's own CMake config uses broken relative paths; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ship neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  if(NOT TARGET Recast::${lib})
    add_library(Recast::${lib} UNKNOWN IMPORTED)
    set_target_properties(Recast::${lib} PROPERTIES
      IMPORTED_LOCATION "${${lib}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
  endif()
endforeach()

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

if(QB_BUILD_DESKTOP)
  find_package(SDL2 CONFIG REQUIRED)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
endif()
