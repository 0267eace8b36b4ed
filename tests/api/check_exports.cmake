# Checks that the shared library exports exactly the symbols of its list.
#   cmake -DNM=<nm> -DLIBRARY=<libkt_pellam32.so> -DSYMBOLS=<kt_pellam32.symbols> -P check_exports.cmake
foreach(var NM LIBRARY SYMBOLS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_exports: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE nm_output RESULT_VARIABLE nm_result ERROR_VARIABLE nm_error)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "check_exports: ${NM} failed on ${LIBRARY}: ${nm_error}")
endif()

# Lines are "<address> <type> <name>"; global symbols have upper-case types (and
# u/v/w for unique and weak ones). The linker's own symbols (_init, _fini, _edata,
# _end, __bss_start, ...) and the sanitizers' (__asan_*, ...) are not ours.
set(exported)
string(REPLACE "\n" ";" nm_lines "${nm_output}")
foreach(line IN LISTS nm_lines)
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ ]+)$")
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(NOT type MATCHES "^[A-Zuvw]$")
      continue()
    endif()
    if(name MATCHES "^(_init|_fini|_edata|_end|_etext)$" OR name MATCHES "^__")
      continue()
    endif()
    list(APPEND exported "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES exported)
list(SORT exported)

file(STRINGS ${SYMBOLS} expected)
list(FILTER expected EXCLUDE REGEX "^[ \t]*(#.*)?$")
list(SORT expected)

set(missing ${expected})
set(extra ${exported})
if(exported)
  list(REMOVE_ITEM missing ${exported})
endif()
if(expected)
  list(REMOVE_ITEM extra ${expected})
endif()
if(missing OR extra)
  list(JOIN missing "\n  " missing_text)
  list(JOIN extra "\n  " extra_text)
  message(FATAL_ERROR "exported symbols differ from ${SYMBOLS}\n"
                      "listed but not exported:\n  ${missing_text}\n"
                      "exported but not listed:\n  ${extra_text}")
endif()
list(LENGTH exported count)
message(STATUS "${count} exported symbols match ${SYMBOLS}")
