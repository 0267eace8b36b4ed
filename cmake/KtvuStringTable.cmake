# The library's string table: resources/strings.txt turned into a C++ source that
# defines ktvu::kStringTable (src/containers/string_table.h).
#
# Included from a CMakeLists.txt, this file defines
#   ktvu_string_table(<input> <output>)
# which regenerates <output> whenever <input> changes. Run with `cmake -P` (with
# KTVU_STRINGS_INPUT and KTVU_STRINGS_OUTPUT set), it performs the generation itself.
#
# Input format: one entry a line, the numeric id, blanks, then the text as a C string
# literal. Blank lines and lines beginning with '#' are ignored.

set(KTVU_STRING_TABLE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(ktvu_string_table input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DKTVU_STRINGS_INPUT=${input} -DKTVU_STRINGS_OUTPUT=${output}
            -P ${KTVU_STRING_TABLE_SCRIPT}
    DEPENDS ${input} ${KTVU_STRING_TABLE_SCRIPT}
    COMMENT "Generating the string table from ${input}"
    VERBATIM)
endfunction()

function(_ktvu_generate_string_table input output)
  file(READ ${input} content)
  string(REPLACE "\r" "" content "${content}")
  set(ids "")
  set(body "")
  set(line_number 0)
  # Walked line by line with string(FIND) rather than as a CMake list, so that texts
  # holding ';' or brackets pass through untouched.
  while(NOT content STREQUAL "")
    math(EXPR line_number "${line_number} + 1")
    string(FIND "${content}" "\n" newline)
    if(newline EQUAL -1)
      set(line "${content}")
      set(content "")
    else()
      string(SUBSTRING "${content}" 0 ${newline} line)
      math(EXPR rest "${newline} + 1")
      string(SUBSTRING "${content}" ${rest} -1 content)
    endif()
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+)[ \t]+(\".*\")$")
      message(FATAL_ERROR "${input}:${line_number}: expected <id> \"<text>\"")
    endif()
    set(id "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    list(FIND ids ${id} seen)
    if(NOT seen EQUAL -1)
      message(FATAL_ERROR "${input}:${line_number}: id ${id} is listed twice")
    endif()
    list(APPEND ids ${id})
    string(APPEND body "    {${id}u, ${text}},\n")
  endwhile()
  if(ids STREQUAL "")
    message(FATAL_ERROR "${input}: the string table is empty")
  endif()

  set(source "// Generated from ${input}; edit that file instead.\n")
  string(APPEND source "#include \"src/containers/string_table.h\"\n\n")
  string(APPEND source "namespace ktvu {\n\n")
  string(APPEND source "const StringResource kStringTable[] = {\n${body}};\n")
  string(APPEND source "const size_t kStringTableSize = sizeof(kStringTable) / sizeof(kStringTable[0]);\n\n")
  string(APPEND source "}  // namespace ktvu\n")
  file(WRITE ${output} "${source}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED KTVU_STRINGS_INPUT AND DEFINED KTVU_STRINGS_OUTPUT)
  _ktvu_generate_string_table(${KTVU_STRINGS_INPUT} ${KTVU_STRINGS_OUTPUT})
endif()
