# The layer map. Each layer is a folder; the table in the top CMakeLists.txt
# names, for each, the layers it may include. A layer's targets see only the
# include paths of those layers, so any other include fails to compile, and a
# layer's targets may link only the targets of those layers (a link would
# bring their include paths along).
#
# A folder `src/<name>` is included as "<name>/...": the build gives each
# layer a folder of its own (build/layers/<folder>) holding links to the
# `src/` folders it may include. `plugin-api` is included as "tavelu/..." from
# its own folder. `plugins` (the plugin libraries) has no include root: each
# library includes its own sources only.

# tavelu_layer(folder [may-include ...]): declares a layer and adds its folder.
# Lower layers come first; the list is complete (what a named layer may
# include must be named too), so a layer's include paths are exactly its line.
function(tavelu_layer folder)
  set(allowed ${ARGN})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    message(FATAL_ERROR "Layer table: ${folder} does not exist or has no CMakeLists.txt")
  endif()
  get_property(layers GLOBAL PROPERTY TAVELU_LAYERS)
  if(folder IN_LIST layers)
    message(FATAL_ERROR "Layer table: ${folder} has two lines")
  endif()
  foreach(lower IN LISTS allowed)
    if(NOT lower IN_LIST layers)
      message(FATAL_ERROR "Layer table: ${folder} may include ${lower}, which needs its own line above ${folder}'s")
    endif()
    get_property(lower_allowed GLOBAL PROPERTY TAVELU_LAYER_ALLOWED_${lower})
    foreach(below IN LISTS lower_allowed)
      if(NOT below IN_LIST allowed)
        message(FATAL_ERROR "Layer table: ${folder} may include ${lower}, which includes ${below}: add ${below} to ${folder}'s line")
      endif()
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TAVELU_LAYERS ${folder})
  set_property(GLOBAL PROPERTY TAVELU_LAYER_ALLOWED_${folder} ${allowed})

  # The layer's include folder: one link per `src/` layer it may see.
  set(view ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${view})
  set(wanted)
  set(roots ${view})
  foreach(visible IN LISTS folder allowed)
    if(visible MATCHES "^src/([^/]+)$")
      list(APPEND wanted ${CMAKE_MATCH_1})
      if(NOT IS_SYMLINK ${view}/${CMAKE_MATCH_1})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${visible} ${view}/${CMAKE_MATCH_1} SYMBOLIC)
      endif()
    elseif(visible STREQUAL "plugin-api")
      list(APPEND roots ${PROJECT_SOURCE_DIR}/plugin-api)
    endif()
  endforeach()
  # Links left by an earlier configure of a different table.
  file(GLOB entries LIST_DIRECTORIES true ${view}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(entry_name ${entry} NAME)
    if(IS_SYMLINK ${entry} AND NOT entry_name IN_LIST wanted)
      file(REMOVE ${entry})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY TAVELU_LAYER_INCLUDES_${folder} ${roots})

  add_subdirectory(${folder})
endfunction()

# The include folders of a layer (what tavelu_library and tavelu_plugin give
# their targets).
function(tavelu_layer_includes folder out)
  get_property(layers GLOBAL PROPERTY TAVELU_LAYERS)
  if(NOT folder IN_LIST layers)
    message(FATAL_ERROR "${folder} is not in the layer table (top CMakeLists.txt): add one line naming what it may include")
  endif()
  get_property(roots GLOBAL PROPERTY TAVELU_LAYER_INCLUDES_${folder})
  set(${out} ${roots} PARENT_SCOPE)
endfunction()

# How a layer is included: "<name>" for src/<name>, "tavelu" for plugin-api,
# nothing for a layer that no other can include.
function(tavelu_layer_prefix folder out)
  if(folder MATCHES "^src/([^/]+)$")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(folder STREQUAL "plugin-api")
    set(${out} tavelu PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(tavelu_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    tavelu_collect_targets(${child} child_targets)
    list(APPEND targets ${child_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every folder is added: every `src/` folder has a line,
# and no layer links a target of a layer it may not include.
function(tavelu_check_layers)
  get_property(layers GLOBAL PROPERTY TAVELU_LAYERS)
  file(GLOB src_entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src/*)
  foreach(entry IN LISTS src_entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${entry} AND NOT entry IN_LIST layers)
      message(FATAL_ERROR "${entry} is not in the layer table (top CMakeLists.txt): add one line naming what it may include")
    endif()
  endforeach()

  foreach(layer IN LISTS layers)
    tavelu_collect_targets(${PROJECT_SOURCE_DIR}/${layer} targets)
    set_property(GLOBAL PROPERTY TAVELU_LAYER_TARGETS_${layer} ${targets})
    foreach(target IN LISTS targets)
      set_property(GLOBAL PROPERTY TAVELU_TARGET_LAYER_${target} ${layer})
    endforeach()
  endforeach()
  foreach(layer IN LISTS layers)
    get_property(allowed GLOBAL PROPERTY TAVELU_LAYER_ALLOWED_${layer})
    get_property(targets GLOBAL PROPERTY TAVELU_LAYER_TARGETS_${layer})
    foreach(target IN LISTS targets)
      get_target_property(direct ${target} LINK_LIBRARIES)
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      foreach(item IN LISTS direct interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(NOT TARGET "${item}")
          continue()
        endif()
        get_property(owner GLOBAL PROPERTY TAVELU_TARGET_LAYER_${item})
        if(owner AND NOT owner STREQUAL layer AND NOT owner IN_LIST allowed)
          message(FATAL_ERROR "${target} (${layer}) links ${item} (${owner}), which the layer table does not let ${layer} include")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# Tests of the map itself, from the table: the README shows the same table;
# for each layer, one compile that
# includes a header of every layer it may include (which must build), and
# one per layer it may not include (which must fail on that include). Each
# compiles with the include folders of one of the layer's own targets.
function(tavelu_layer_tests)
  get_property(layers GLOBAL PROPERTY TAVELU_LAYERS)
  set(table)
  foreach(layer IN LISTS layers)
    get_property(allowed GLOBAL PROPERTY TAVELU_LAYER_ALLOWED_${layer})
    string(REPLACE ";" "," allowed "${allowed}")
    list(APPEND table "${layer}=${allowed}")
  endforeach()
  string(REPLACE ";" "|" table "${table}")
  add_test(NAME layer_map.readme
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/src/README.md "-DTABLE=${table}"
      -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_readme.cmake)
  set_tests_properties(layer_map.readme PROPERTIES LABELS unit)
  foreach(layer IN LISTS layers)
    get_property(targets GLOBAL PROPERTY TAVELU_LAYER_TARGETS_${layer})
    set(probe_target "")
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
        set(probe_target ${target})
        break()
      endif()
    endforeach()
    if(NOT probe_target)
      continue()
    endif()
    get_property(allowed GLOBAL PROPERTY TAVELU_LAYER_ALLOWED_${layer})
    set(visible_headers)
    foreach(other IN LISTS layers)
      tavelu_layer_first_header(${other} header)
      if(NOT header)
        continue()
      endif()
      if(other STREQUAL layer OR other IN_LIST allowed)
        list(APPEND visible_headers ${header})
      else()
        tavelu_layer_probe_test("layer_map.${layer}.refuses.${other}" ${probe_target} refused ${header})
      endif()
    endforeach()
    if(visible_headers)
      tavelu_layer_probe_test("layer_map.${layer}.includes.allowed" ${probe_target} compiles ${visible_headers})
    endif()
  endforeach()
endfunction()

function(tavelu_layer_first_header folder out)
  tavelu_layer_prefix(${folder} prefix)
  set(${out} "" PARENT_SCOPE)
  if(NOT prefix)
    return()
  endif()
  if(folder STREQUAL "plugin-api")
    set(root ${PROJECT_SOURCE_DIR}/plugin-api/tavelu)
  else()
    set(root ${PROJECT_SOURCE_DIR}/${folder})
  endif()
  file(GLOB_RECURSE headers RELATIVE ${root} ${root}/*.h)
  list(SORT headers)
  if(headers)
    list(GET headers 0 first)
    set(${out} ${prefix}/${first} PARENT_SCOPE)
  endif()
endfunction()

function(tavelu_layer_probe_test name target expect)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DCOMPILER=${CMAKE_CXX_COMPILER}
      "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,|>"
      "-DHEADERS=$<JOIN:${ARGN},|>"
      -DEXPECT=${expect}
      -DWORK=${CMAKE_BINARY_DIR}/layer-probes/${name}
      -P ${PROJECT_SOURCE_DIR}/cmake/probe_include.cmake)
  set_tests_properties(${name} PROPERTIES LABELS unit)
endfunction()
