# Checks that includes point one way. Run as a script:
#   cmake -DKTVU_ROOT=<tree> -P KtvuLayerCheck.cmake
# Inside src/, a file includes its own folder, a folder of a lower layer, and the public
# header; never a folder of its own layer or above, a component or the tool:
#
#   platform <- ini <- outside <- containers <- frame <- protocol, testinfo
#            <- cmdline, settings <- filesets
#
# A component (components/<name>/) includes its own folder, src/platform, src/ini,
# src/outside and the public header; the tool (tools/) includes only its own files and the
# public header. Every include that breaks this is listed, and the script fails.
if(NOT KTVU_ROOT)
  message(FATAL_ERROR "KtvuLayerCheck: set KTVU_ROOT to the tree to check")
endif()

# The layers, lowest first; names on one line form one layer and do not include each other.
set(ktvu_layers "platform" "ini" "outside" "containers" "frame" "protocol;testinfo"
                "cmdline;settings" "filesets")
set(rank 0)
foreach(layer IN LISTS ktvu_layers)
  foreach(folder IN ITEMS ${layer})
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# Sets ${out} to a text that tells why file (relative to the root) must not include
# target, or to the empty text when it may.
function(ktvu_include_fault file target out)
  set(fault "")
  if(target MATCHES "^include/")
    # The public header is below everything.
  elseif(file MATCHES "^tools/")
    if(NOT target MATCHES "^tools/")
      set(fault "the tool includes only include/ and its own files")
    endif()
  elseif(file MATCHES "^components/([^/]+)/")
    set(component ${CMAKE_MATCH_1})
    if(NOT target MATCHES "^(components/${component}|src/platform|src/ini|src/outside)/")
      set(fault "a component includes only src/platform, src/ini, src/outside and its own folder")
    endif()
  elseif(file MATCHES "^src/([^/]+)/")
    set(folder ${CMAKE_MATCH_1})
    if(target MATCHES "^src/([^/]+)/")
      set(target_folder ${CMAKE_MATCH_1})
      if(NOT folder STREQUAL target_folder)
        if(NOT DEFINED rank_of_${folder} OR NOT DEFINED rank_of_${target_folder})
          set(fault "src/${folder} or src/${target_folder} has no place in the layers")
        elseif(NOT rank_of_${target_folder} LESS rank_of_${folder})
          set(fault "src/${target_folder} is not below src/${folder}")
        endif()
      endif()
    elseif(target MATCHES "^(components|tools)/")
      set(fault "the library includes no component or tool header")
    endif()
  endif()
  set(${out} "${fault}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${KTVU_ROOT}
     ${KTVU_ROOT}/src/*.h ${KTVU_ROOT}/src/*.cc ${KTVU_ROOT}/src/*.c
     ${KTVU_ROOT}/components/*.h ${KTVU_ROOT}/components/*.cc
     ${KTVU_ROOT}/tools/*.h ${KTVU_ROOT}/tools/*.cc)
list(SORT sources)
set(faults 0)
foreach(file IN LISTS sources)
  file(STRINGS ${KTVU_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(line MATCHES "\"([^\"]+)\"")
      set(target ${CMAKE_MATCH_1})
      ktvu_include_fault(${file} ${target} fault)
      if(fault)
        message("${file}: includes \"${target}\": ${fault}")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endforeach()
endforeach()
list(LENGTH sources checked)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers in ${checked} files")
endif()
message("includes follow the layers in ${checked} files")
