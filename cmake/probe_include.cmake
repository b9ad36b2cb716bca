# cmake -DCOMPILER=… -DINCLUDES=a|b -DHEADERS=x.h|y.h -DEXPECT=compiles|refused -DWORK=dir -P probe_include.cmake
# Compiles one file that includes HEADERS with only the include folders
# INCLUDES. "compiles": it must build. "refused": it must fail because the
# (one) header is not found on those folders, and for no other reason.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" headers "${HEADERS}")
file(MAKE_DIRECTORY ${WORK})
set(source "")
foreach(header IN LISTS headers)
  string(APPEND source "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK}/probe.cpp "${source}")

set(flags)
foreach(dir IN LISTS includes)
  list(APPEND flags -I${dir})
endforeach()
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${WORK}/probe.cpp
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "including ${headers} should build:\n${output}")
  endif()
elseif(EXPECT STREQUAL "refused")
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${headers}")
  # GCC: "x.h: No such file or directory"; clang: "'x.h' file not found".
  if(status EQUAL 0 OR NOT output MATCHES "${pattern}(: No such file or directory|' file not found)")
    message(FATAL_ERROR "including ${headers} should fail as not found:\n${output}")
  endif()
  message(STATUS "refused as expected: ${headers}")
else()
  message(FATAL_ERROR "EXPECT must be compiles or refused")
endif()
