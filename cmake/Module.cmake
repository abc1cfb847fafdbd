# qb_module(NAME DEPS ...): one static library of every .cpp below the current
# folder. Components register their reflection from static initialisers, so a
# module is always linked whole (qb_link_whole) into executables.
function(qb_module name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC qb_options ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QB_MODULES ${name})
  if(NOT name STREQUAL "qb_render" AND NOT name STREQUAL "qb_desktop")
    set_property(GLOBAL APPEND PROPERTY QB_HEADLESS_MODULES ${name})
  endif()
endfunction()

# Every module defined so far, bottom layer first (the desktop-only render module excluded
# unless asked for).
function(qb_all_modules out)
  get_property(mods GLOBAL PROPERTY QB_MODULES)
  set(${out} ${mods} PARENT_SCOPE)
endfunction()

function(qb_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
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
  qb_link_whole(${name} ${libs})
  target_link_libraries(${name} PRIVATE qb_options GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QB_TEST_CONTENT="${CMAKE_SOURCE_DIR}/content"
                                            QB_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QB_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endfunction()
