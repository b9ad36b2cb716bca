# Shared build helpers. Every target of ours goes through these so warnings,
# sanitizers and output folders stay the same everywhere.

include(${CMAKE_CURRENT_LIST_DIR}/TaVeLuLayers.cmake)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(TAVELU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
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

# tavelu_library(name FOLDER dir [LIBS ...] [PUBLIC_LIBS ...])
# One static library from every .cpp under FOLDER (a layer, relative to the
# top source folder), with the include folders the layer table gives it.
# Every header of the layer is also compiled on its own with those folders,
# so a header that needs a forbidden include, or one it does not make
# itself, fails the build too.
function(tavelu_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS;PUBLIC_LIBS" ${ARGN})
  tavelu_layer_includes(${ARG_FOLDER} includes)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    # A layer with headers only so far still links as a library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// no sources yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  tavelu_warnings(${name})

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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# tavelu_benchmark(name SOURCES ... [LIBS ...]): built, never run by the tests.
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
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  tavelu_warnings(${name})
endfunction()
