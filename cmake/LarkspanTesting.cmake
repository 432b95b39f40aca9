include(GoogleTest)

# larkspan_add_test(<name> SOURCES <files...> LIBS <targets...> [LABEL <label>] [TIMEOUT <s>])
# One gtest executable per unit; every case becomes a ctest test with one label, and with a
# time limit of its own for a case whose fault is a hang. ctest selects
# labels by regular expression: "unit" and "unit-threaded" run under ASan+UBSan in CI, and
# "unit-threaded" under TSan as well. Real-program tests use "e2e" or "browser", tests of real
# GTK windows on a display of their own "display".
function(larkspan_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  set(properties LABELS ${ARG_LABEL})
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# larkspan_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks are built with the tests and belong to the target `benchmarks`; scripts/bench
# runs them on the optimised build. They are never timed assertions.
if(NOT TARGET benchmarks)
  add_custom_target(benchmarks)
endif()
function(larkspan_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  add_dependencies(benchmarks ${name})
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt, so areas
# can be added without editing a shared list.
function(larkspan_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
