# Shared build helpers. Every target of ours goes through these so warnings,
# sanitizers and output folders stay the same everywhere.

include(${CMAKE_CURRENT_LIST_DIR}/TaVeLuLayers.cmake)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(TAVELU_SANITIZE)
  # GCC's undefined leaves out float-to-integer overflow; clang's has it.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Line tables are all a sanitizer report needs; full debug information
  # made every test program half a gigabyte. The undefined-behaviour checks
  # leave millions of pointers in data, each a load-time relocation in a
  # position-independent program: plain executables resolve them when linked.
  add_compile_options(-g1 -gz)
  add_link_options(-gz $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(TAVELU_SANITIZE_THREAD)
  if(TAVELU_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer do not build together")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1 -gz)
  add_link_options(-fsanitize=thread -gz)
endif()
if(TAVELU_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT TAVELU_SANITIZE)
    message(FATAL_ERROR "TAVELU_FUZZ needs clang and TAVELU_SANITIZE (scripts/build fuzz)")
  endif()
  # Coverage for libFuzzer in every library, the plugin libraries included.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Plugin libraries link with every symbol resolved, except under clang's
# sanitizers, whose runtime lives in the executable that loads them.
if(TAVELU_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TAVELU_NO_UNDEFINED "")
else()
  set(TAVELU_NO_UNDEFINED -Wl,--no-undefined)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

set(TAVELU_WARNINGS -Wall -Wextra -Werror -Wshadow -Wconversion -Wsign-conversion -Wcast-qual
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TAVELU_WARNINGS -Wlogical-op -Wduplicated-cond)
endif()

# Adds each listed folder; a missing one is a mistake, not something to skip.
function(tavelu_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${dir} does not exist or has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Adds every child folder that has a CMakeLists.txt, in name order.
function(tavelu_add_child_directories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(tavelu_warnings target)
  target_compile_options(${target} PRIVATE ${TAVELU_WARNINGS})
endfunction()

# tavelu_library(name FOLDER dir [LIBS ...] [PUBLIC_LIBS ...] [EXCLUDE file ...])
# One static library from every .cpp under FOLDER (a layer, relative to the
# top source folder) but the EXCLUDE ones (relative to FOLDER: a program's
# main), with the include folders the layer table gives it.
# Every header of the layer is also compiled on its own with those folders,
# so a header that needs a forbidden include, or one it does not make
# itself, fails the build too.
function(tavelu_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS;PUBLIC_LIBS;EXCLUDE" ${ARGN})
  tavelu_layer_includes(${ARG_FOLDER} includes)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/${excluded})
  endforeach()
  if(NOT sources)
    # A layer with headers only so far still links as a library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// no sources yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  tavelu_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY TAVELU_LIBRARY_TARGETS ${name})
  if(TAVELU_PRECOMPILE_JSON)
    target_precompile_headers(${name} PRIVATE <nlohmann/json.hpp>)
  endif()

  tavelu_layer_prefix(${ARG_FOLDER} prefix)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}
    ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.h)
  list(SORT headers)
  set(checks)
  foreach(header IN LISTS headers)
    set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${header}.cpp)
    # Twice: the second include must be a no-op.
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${prefix}/${header}\"\n#include \"${prefix}/${header}\"\n")
    list(APPEND checks ${check})
  endforeach()
  if(checks)
    add_library(${name}_header_checks OBJECT ${checks})
    target_link_libraries(${name}_header_checks PRIVATE ${name})
    tavelu_warnings(${name}_header_checks)
  endif()
endfunction()

# tavelu_test(name SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest; tests run from the build folder.
# Each test is labelled when CTest reads the list: `reference` when its name
# matches TAVELU_REFERENCE_TESTS, else `unit`, and also `slow` when it matches
# TAVELU_SLOW_TESTS, and `threaded` when it matches TAVELU_THREADED_TESTS;
# a test matching TAVELU_DESKTOP_TESTS is `desktop` instead of unit or
# reference (the tables are in tests/CMakeLists.txt).
find_package(GTest REQUIRED)
include(GoogleTest)
function(tavelu_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TAVELU_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAVELU_BINARY_DIR="${CMAKE_BINARY_DIR}")
  tavelu_warnings(${name})
  # NO_PRETTY_VALUES: a CTest name is the GoogleTest name, never with a printed value.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS NO_PRETTY_VALUES PROPERTIES TIMEOUT 600)

  set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  set(script "# Labels of the tests of ${name}; generated from tests/CMakeLists.txt.\n")
  string(APPEND script "set(reference_patterns [==[${TAVELU_REFERENCE_TESTS}]==])\n")
  string(APPEND script "set(slow_patterns [==[${TAVELU_SLOW_TESTS}]==])\n")
  string(APPEND script "set(threaded_patterns [==[${TAVELU_THREADED_TESTS}]==])\n")
  string(APPEND script "set(desktop_patterns [==[${TAVELU_DESKTOP_TESTS}]==])\n")
  string(APPEND script [=[
foreach(test IN LISTS ]=] "${name}_TESTS" [=[)
  set(labels unit)
  foreach(pattern IN LISTS reference_patterns)
    if(test MATCHES "${pattern}")
      set(labels reference)
    endif()
  endforeach()
  foreach(pattern IN LISTS desktop_patterns)
    if(test MATCHES "${pattern}")
      set(labels desktop)
    endif()
  endforeach()
  foreach(pattern IN LISTS slow_patterns)
    if(test MATCHES "${pattern}")
      list(APPEND labels slow)
      break()
    endif()
  endforeach()
  foreach(pattern IN LISTS threaded_patterns)
    if(test MATCHES "${pattern}")
      list(APPEND labels threaded)
      break()
    endif()
  endforeach()
  set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
endforeach()
]=])
  file(CONFIGURE OUTPUT ${labels_script} CONTENT "${script}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
endfunction()

# tavelu_benchmark(name SOURCES ... [LIBS ...]): a Google Benchmark program.
# Outside the sanitizer build the tests also run it once (label `bench`):
# the first size registered for each benchmark, one iteration, so a
# benchmark that no longer runs fails the tests. Register sizes small first.
if(TAVELU_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
function(tavelu_benchmark name)
  if(NOT TAVELU_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  tavelu_warnings(${name})
  if(NOT TAVELU_SANITIZE)
    add_test(NAME bench.${name}
      COMMAND ${CMAKE_COMMAND} -DBENCHMARK=$<TARGET_FILE:${name}> -P ${PROJECT_SOURCE_DIR}/cmake/bench_smoke.cmake)
    # One at a time: some allocate the full pixel budget.
    set_tests_properties(bench.${name} PROPERTIES LABELS bench RESOURCE_LOCK benchmarks TIMEOUT 300)
  endif()
endfunction()

# tavelu_plugin(name FOLDER dir [LIBS ...]): a run-time loaded shared library
# with hidden visibility, so only its extern "C" table exports are visible.
function(tavelu_plugin name)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.c)
  add_library(${name} MODULE ${sources})
  set_target_properties(${name} PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
  tavelu_layer_includes(plugins includes)
  target_include_directories(${name} PRIVATE ${includes})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE ${TAVELU_NO_UNDEFINED})
  tavelu_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY TAVELU_LIBRARY_TARGETS ${name})
endfunction()

# tavelu_libraries_target(): the target `tavelu_libraries`, every layer
# library and every plugin library, and nothing of the tests, benchmarks,
# fuzz targets or header checks: what scripts/test compiles once with clang
# (scripts/build clang-check), for what only clang refuses.
function(tavelu_libraries_target)
  get_property(targets GLOBAL PROPERTY TAVELU_LIBRARY_TARGETS)
  add_custom_target(tavelu_libraries)
  add_dependencies(tavelu_libraries ${targets})
endfunction()
