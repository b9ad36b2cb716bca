# cmake -DFOLDER=dir -P check_no_window_system_includes.cmake
# The window system's headers are what the desktop sees of it: none of them
# may include GLFW, OpenGL or X11 (their .cpp files may).
file(GLOB_RECURSE headers ${FOLDER}/*.h)
set(offending)
foreach(header IN LISTS headers)
  file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](GLFW/|GL/|X11/|backends/imgui_impl)")
  if(lines)
    list(APPEND offending "${header}: ${lines}")
  endif()
endforeach()
if(offending)
  string(REPLACE ";" "\n" offending "${offending}")
  message(FATAL_ERROR "headers that name the window system:\n${offending}")
endif()
