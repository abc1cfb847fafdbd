# Modules are shared libraries: components register their reflection and systems from
# static initialisers, which a shared library always runs when it is loaded (a static
# archive would drop unreferenced registrations). --no-as-needed keeps every listed
# module loaded even when no symbol of it is used directly.
# The browser build has no shared libraries: there modules are static archives, linked
# whole into the executable (qb_link_modules) so the registrations survive all the same.
if(EMSCRIPTEN)
  set(QB_MODULE_KIND STATIC)
else()
  set(QB_MODULE_KIND SHARED)
endif()

function(qb_module name)
  file(RELATIVE_PATH dir "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  qb_module_layers(${name} "${dir}" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} ${QB_MODULE_KIND} ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC qb_options ${ARGN})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
  set_property(GLOBAL APPEND PROPERTY QB_MODULES ${name})
  if(NOT name STREQUAL "qb_render" AND NOT name STREQUAL "qb_desktop")
    set_property(GLOBAL APPEND PROPERTY QB_HEADLESS_MODULES ${name})
  endif()
endfunction()

# qb_module_from(NAME "DIR;DIR" DEPS...): a module of every .cpp below several folders
# (relative to the source root); dependencies that are not targets yet are skipped.
function(qb_module_from name dirs)
  set(layerDirs)
  foreach(d ${dirs})
    string(REGEX REPLACE "^src/" "" d "${d}")
    list(APPEND layerDirs "${d}")
  endforeach()
  qb_module_layers(${name} "${layerDirs}" ${ARGN})
  set(srcs)
  foreach(d ${dirs})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(deps)
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  add_library(${name} ${QB_MODULE_KIND} ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC qb_options ${deps})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
  set_property(GLOBAL APPEND PROPERTY QB_MODULES ${name})
  set_property(GLOBAL APPEND PROPERTY QB_HEADLESS_MODULES ${name})
endfunction()

# qb_module_layers(NAME "DIR;DIR" DEPS...): records the source folders (below src/) of a
# module and the modules it depends on. A file of those folders may include headers of its
# own module and of every module it depends on, directly or through others; nothing else.
# The test layers.includes checks every file against this (see qb_add_layer_check).
function(qb_module_layers name dirs)
  set(deps)
  foreach(dep ${ARGN})
    if(dep MATCHES "^qb_" AND NOT dep STREQUAL "qb_options")
      list(APPEND deps ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QB_LAYER_MODULES ${name})
  set_property(GLOBAL PROPERTY QB_LAYER_DIRS_${name} "${dirs}")
  set_property(GLOBAL PROPERTY QB_LAYER_DEPS_${name} "${deps}")
endfunction()

# Writes the include rules of every recorded module (its folders and the folders it may
# include) to the build tree and adds the test that holds the sources to them, so a new
# include that points up (the world including a screen, the engine including the game)
# fails the suite. Call once, after every module is declared.
function(qb_add_layer_check)
  get_property(modules GLOBAL PROPERTY QB_LAYER_MODULES)
  set(rules "")
  foreach(m ${modules})
    # Everything m depends on, directly or through other modules.
    set(seen)
    get_property(todo GLOBAL PROPERTY QB_LAYER_DEPS_${m})
    while(todo)
      list(POP_FRONT todo d)
      if(NOT d IN_LIST seen)
        list(APPEND seen ${d})
        get_property(more GLOBAL PROPERTY QB_LAYER_DEPS_${d})
        list(APPEND todo ${more})
      endif()
    endwhile()
    get_property(allowed GLOBAL PROPERTY QB_LAYER_DIRS_${m})
    get_property(own GLOBAL PROPERTY QB_LAYER_DIRS_${m})
    foreach(d ${seen})
      get_property(dirs GLOBAL PROPERTY QB_LAYER_DIRS_${d})
      list(APPEND allowed ${dirs})
    endforeach()
    foreach(o ${own})
      string(APPEND rules "${o}=${allowed}\n")
    endforeach()
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/layers.txt" "${rules}")
  add_test(NAME layers.includes
           COMMAND ${CMAKE_COMMAND} -DRULES=${CMAKE_BINARY_DIR}/layers.txt
                   -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  # The check itself: a tiny tree with one upward include must be refused.
  add_test(NAME layers.includes_refuses_an_upward_include
           COMMAND ${CMAKE_COMMAND} -DRULES=${CMAKE_SOURCE_DIR}/tests/data/layers/layers.txt
                   -DSRC=${CMAKE_SOURCE_DIR}/tests/data/layers/src
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  set_tests_properties(layers.includes_refuses_an_upward_include PROPERTIES
    PASS_REGULAR_EXPRESSION "low/Low.cpp includes high/High.h")
endfunction()

# Links the given modules into an executable, keeping all of them loaded.
function(qb_link_modules target)
  if(EMSCRIPTEN)
    foreach(m ${ARGN})
      if(TARGET ${m})
        get_target_property(type ${m} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
          target_link_options(${target} PRIVATE
            "SHELL:-Wl,--whole-archive $<TARGET_FILE:${m}> -Wl,--no-whole-archive")
        endif()
      endif()
    endforeach()
  else()
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# qb_test(NAME FOLDER [LIBS...]): one GoogleTest executable of every .cpp in a tests folder,
# linked with the given modules, or with every headless module when none are given.
function(qb_test name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  set(libs ${ARGN})
  if(NOT libs)
    get_property(libs GLOBAL PROPERTY QB_HEADLESS_MODULES)
  endif()
  qb_link_modules(${name} ${libs})
  target_link_libraries(${name} PRIVATE qb_options GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QB_TEST_CONTENT="${CMAKE_SOURCE_DIR}/content"
                                            QB_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QB_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endfunction()
