# Each folder's target offers only its own headers, named from the repository root
# ("vcl/form.h"): its include folder holds a link to that one folder, so a target sees the
# headers of exactly the targets it links. And a folder's includes are checked against the
# folders it may use before its target is built.

# Gives `target` the include folder that shows `folder` (relative to the root) and nothing else.
function(zhuklony_include_interface target folder)
  set(base ${PROJECT_BINARY_DIR}/interface/${target})
  get_filename_component(parent ${base}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${base}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${base})
  else()
    target_include_directories(${target} PUBLIC ${base})
  endif()
endfunction()

# Fails the build of `target` when a file in `folder` includes anything but the standard
# library, Qt or the folders named after ALLOWED (std, Qt, game, vcl, ui ...) and itself.
function(zhuklony_check_includes target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ALLOWED")
  set(dir ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
  string(JOIN "," allowed ${arg_ALLOWED})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DALLOWED=${allowed}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking what ${folder}/ includes"
    VERBATIM
  )
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
