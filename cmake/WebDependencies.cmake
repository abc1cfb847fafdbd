# The browser build's libraries: static WebAssembly archives in QB_WEB_PREFIX (built from
# Debian source packages by tools/web/deps.sh), under the same target names the desktop
# build gets from Debian's binary packages.
set(P "${QB_WEB_PREFIX}")

function(qb_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${T_LIBS})
    if(NOT EXISTS "${P}/lib/lib${l}.a")
      message(FATAL_ERROR "${name}: ${P}/lib/lib${l}.a is missing (run tools/web/deps.sh)")
    endif()
    list(APPEND libs "${P}/lib/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

qb_web_target(Threads::Threads)
qb_web_target(glm::glm INCLUDES "${P}/include")
qb_web_target(nlohmann_json::nlohmann_json INCLUDES "${P}/include")
qb_web_target(CLI11::CLI11 INCLUDES "${P}/include")
qb_web_target(SQLite::SQLite3 INCLUDES "${P}/include" LIBS sqlite3)
qb_web_target(PkgConfig::BULLET INCLUDES "${P}/include/bullet"
              LIBS BulletDynamics BulletCollision LinearMath)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  qb_web_target(Recast::${lib} INCLUDES "${P}/include/recastnavigation" LIBS ${lib})
endforeach()
qb_web_target(PkgConfig::STB INCLUDES "${P}/include/stb" LIBS stb)
qb_web_target(SDL2::SDL2 INCLUDES "${P}/include/SDL2;${P}/include" LIBS SDL2)
qb_web_target(PkgConfig::IMGUI INCLUDES "${P}/include/imgui" LIBS imgui)
qb_web_target(PkgConfig::GLESV2) # WebGL 2 comes with emscripten
