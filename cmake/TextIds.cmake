# cmake -DNAMES=<text-names.txt> -DTEXTS=<texts.txt> -DOUT=<header> -P TextIds.cmake
#   writes the header of the interface text ids: for each line "NNN Name" of NAMES the constant
#   veld::text::kName = NNN, commented with the text of row NNN in TEXTS. Lines of NAMES that are
#   empty or begin with '#' are skipped. Stops with an error, writing nothing, when a line is not
#   "NNN Name", a named row has no text, or a name or a row is named twice. The header is
#   rewritten only when its content changes, so the files including it are not rebuilt for
#   nothing.

cmake_policy(VERSION 3.25)

foreach(var NAMES TEXTS OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "TextIds.cmake needs -D${var}=<path>")
  endif()
endforeach()

# Sets <prefix>_count and <prefix>_1, <prefix>_2, ... in the caller to the lines of the file,
# without their line ends (LF, or CR LF, which file(READ) reads as LF). The lines never pass
# through a CMake list, which would split a text at ';' and treat '[', ']' and '\' specially.
function(read_lines path prefix)
  file(READ "${path}" rest)
  set(n 0)
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end)
    if(end EQUAL -1)
      set(line "${rest}")
      set(rest "")
    else()
      string(SUBSTRING "${rest}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${rest}" ${next} -1 rest)
    endif()
    math(EXPR n "${n} + 1")
    set(${prefix}_${n} "${line}" PARENT_SCOPE)
  endwhile()
  set(${prefix}_count ${n} PARENT_SCOPE)
endfunction()

# The table as the program reads it (TextTable::fromText): "NNN text", rows 001-999, the text
# being everything after the one space; other lines are ignored and a later line of a row wins.
read_lines("${TEXTS}" table)
set(i 0)
while(i LESS table_count)
  math(EXPR i "${i} + 1")
  if(table_${i} MATCHES "^([0-9][0-9][0-9]) ")
    if(NOT CMAKE_MATCH_1 STREQUAL "000")
      string(SUBSTRING "${table_${i}}" 4 -1 text_${CMAKE_MATCH_1})
    endif()
  endif()
endwhile()

set(errors "")
set(rows "")  # the named rows in the order of NAMES, three digits each
read_lines("${NAMES}" names)
set(i 0)
while(i LESS names_count)
  math(EXPR i "${i} + 1")
  set(line "${names_${i}}")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  set(where "${NAMES}:${i}")
  if(NOT line MATCHES "^([0-9][0-9][0-9]) ([A-Z][A-Za-z0-9]*)$")
    string(APPEND errors "${where}: \"${line}\" is not \"NNN Name\" (a three-digit row, one "
                         "space, a name in UpperCamelCase)\n")
    continue()
  endif()
  set(row ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  if(DEFINED row_of_${name})
    string(APPEND errors "${where}: the name ${name} is given to row ${row_of_${name}} already\n")
    continue()
  endif()
  if(DEFINED name_of_${row})
    string(APPEND errors "${where}: row ${row} is named ${name_of_${row}} already\n")
    continue()
  endif()
  if("${text_${row}}" STREQUAL "")
    string(APPEND errors "${where}: row ${row} (${name}) has no text in ${TEXTS}\n")
    continue()
  endif()
  set(row_of_${name} ${row})
  set(name_of_${row} ${name})
  list(APPEND rows ${row})
endwhile()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "The interface text names do not fit the text table:\n${errors}")
endif()

# One line a row, the comments lined up after the longest declaration.
set(width 0)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^0+" "" number ${row})  # no leading zero: 010 would be octal
  set(declaration_${row} "inline constexpr int k${name_of_${row}} = ${number};")
  string(LENGTH "${declaration_${row}}" length)
  if(length GREATER width)
    set(width ${length})
  endif()
endforeach()

get_filename_component(names_file "${NAMES}" NAME)
get_filename_component(texts_file "${TEXTS}" NAME)
set(body "// Generated from ${names_file} and ${texts_file}; do not edit.\n")
string(APPEND body "// The rows of the interface text table the program uses, by name: "
                   "TextTable::uiText(text::kName).\n")
string(APPEND body "#pragma once\n\nnamespace veld::text {\n\n")
foreach(row IN LISTS rows)
  string(LENGTH "${declaration_${row}}" length)
  math(EXPR padding "${width} - ${length} + 2")
  string(REPEAT " " ${padding} spaces)
  string(APPEND body "${declaration_${row}}${spaces}// \"${text_${row}}\"\n")
endforeach()
string(APPEND body "\n}  // namespace veld::text\n")

file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
