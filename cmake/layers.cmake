# The layers as libraries. Each layer folder is one static library of every
# source under it, linked PUBLIC to the layer below it and to nothing else.
#
# A static library alone lets an upward call through: a program links all
# of the layers, and a definition one of them already brought in answers a
# call from any other. So each layer is also linked whole, with only the
# layers below it, into a small program that is never run (<layer>_closed):
# a call into a higher layer has no definition there and the build fails,
# whether the callee was declared through its header or by hand.
#
#   tolvar_add_layer(<target> FOLDER <dir> [BELOW <target>] [EXCLUDE <regex>...])
#
# The sources are globbed, so a file added to the folder joins its layer
# without a change here; EXCLUDE leaves out the paths a regex matches (the
# other host's folder).
function(tolvar_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "FOLDER;BELOW" "EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${layer_FOLDER}/*.cpp)
  foreach(pattern IN LISTS layer_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${sources})
  if(layer_BELOW)
    target_link_libraries(${name} PUBLIC ${layer_BELOW})
  endif()

  set(main ${CMAKE_BINARY_DIR}/layer_closed_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  add_executable(${name}_closed ${main})
  target_link_libraries(${name}_closed PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
endfunction()
