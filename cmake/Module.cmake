# Modules are shared libraries: components register their reflection and systems from
# static initialisers, which a shared library always runs when it is loaded (a static
# archive would drop unreferenced registrations). --no-as-needed keeps every listed
# module loaded even when no symbol of it is used directly.
function(qb_module name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} SHARED ${srcs})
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
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC qb_options ${deps})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
  set_property(GLOBAL APPEND PROPERTY QB_MODULES ${name})
  set_property(GLOBAL APPEND PROPERTY QB_HEADLESS_MODULES ${name})
endfunction()

# Links the given modules into an executable, keeping all of them loaded.
function(qb_link_modules target)
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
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
