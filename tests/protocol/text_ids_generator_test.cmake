# cmake -DGENERATOR=<cmake/TextIds.cmake> -DWORK=<scratch folder> -P text_ids_generator_test.cmake
# Runs the generator of protocol/text_ids.h on small tables: the header it writes, and the
# mistakes in a names file that must stop the build.
cmake_policy(VERSION 3.25)

set(failures "")

# Runs the generator on a table and a names file in WORK/<case>; sets result (the exit code),
# errors (its error output, runs of blanks and line ends made one space, as CMake wraps long
# messages) and header (what it wrote; empty when nothing).
function(generate case table names)
  set(dir ${WORK}/${case})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/texts.txt "${table}")
  file(WRITE ${dir}/text-names.txt "${names}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DNAMES=${dir}/text-names.txt -DTEXTS=${dir}/texts.txt
            -DOUT=${dir}/text_ids.h -P ${GENERATOR}
    RESULT_VARIABLE code ERROR_VARIABLE output OUTPUT_QUIET)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(written "")
  if(EXISTS ${dir}/text_ids.h)
    file(READ ${dir}/text_ids.h written)
  endif()
  set(result "${code}" PARENT_SCOPE)
  set(errors "${output}" PARENT_SCOPE)
  set(header "${written}" PARENT_SCOPE)
endfunction()

function(fail case what)
  set(failures "${failures}${case}: ${what}\n" PARENT_SCOPE)
endfunction()

# Every named row, whatever its text holds: a leading space, the characters CMake lists and
# escapes treat specially, a backslash at the end (the quote after it keeps the comment from
# running on). Rows keep the order of the names file, without leading zeros (009 is no octal
# number); the table is read as the program reads it: CR LF ends a line, row 000 and lines
# without a row are skipped, a later line of a row wins.
string(CONCAT table
  "001 檔案\r\n"
  "002  leading space\n"
  "009 a;b [c] ]d[ \${e} \\\n"
  "not a row\n"
  "000 row zero\n"
  "120 first\n"
  "120 second\n"
  "999 last")
string(CONCAT names
  "# a comment\n"
  "\n"
  "120 Later\n"
  "009 Tricky\n"
  "001 File\n"
  "002 Spaced\n"
  "999 LastRow\n")
generate(writes "${table}" "${names}")
set(expected [=[
// Generated from text-names.txt and texts.txt; do not edit.
// The rows of the interface text table the program uses, by name: TextTable::uiText(text::kName).
#pragma once

namespace veld::text {

inline constexpr int kLater = 120;    // "second"
inline constexpr int kTricky = 9;     // "a;b [c] ]d[ ${e} \"
inline constexpr int kFile = 1;       // "檔案"
inline constexpr int kSpaced = 2;     // " leading space"
inline constexpr int kLastRow = 999;  // "last"

}  // namespace veld::text
]=])
if(NOT result EQUAL 0)
  fail(writes "failed: ${errors}")
elseif(NOT header STREQUAL expected)
  fail(writes "wrote\n${header}\ninstead of\n${expected}")
endif()

# Every mistake is reported with its line, and nothing is written.
string(CONCAT names
  "001 File\n"
  "003 Missing\n"
  "004 Empty\n"
  "000 Zero\n"
  "002 File\n"
  "001 Again\n"
  "12 TwoDigits\n"
  "005 lowerCase\n"
  "006 Two Words\n"
  "007 Trailing \n"
  "008 Fine\n")
generate(mistakes "000 zero\n001 a\n002 b\n004 \n008 c\n" "${names}")
if(result EQUAL 0)
  fail(mistakes "succeeded")
endif()
if(NOT header STREQUAL "")
  fail(mistakes "wrote a header")
endif()
foreach(message
    "text-names.txt:2: row 003 (Missing) has no text in"
    "text-names.txt:3: row 004 (Empty) has no text in"
    "text-names.txt:4: row 000 (Zero) has no text in"
    "text-names.txt:5: the name File is given to row 001 already"
    "text-names.txt:6: row 001 is named File already"
    "text-names.txt:7: \"12 TwoDigits\" is not \"NNN Name\""
    "text-names.txt:8: \"005 lowerCase\" is not \"NNN Name\""
    "text-names.txt:9: \"006 Two Words\" is not \"NNN Name\""
    "text-names.txt:10: \"007 Trailing \" is not \"NNN Name\"")
  string(FIND "${errors}" "${message}" at)
  if(at EQUAL -1)
    fail(mistakes "no \"${message}\" in: ${errors}")
  endif()
endforeach()
foreach(correct 1 11)
  string(FIND "${errors}" "text-names.txt:${correct}: " at)
  if(NOT at EQUAL -1)
    fail(mistakes "correct line ${correct} reported: ${errors}")
  endif()
endforeach()

# One mistake among correct lines is enough to stop.
generate(one_mistake "001 a\n002 b\n" "001 First\n003 Missing\n002 Second\n")
if(result EQUAL 0 OR NOT header STREQUAL "")
  fail(one_mistake "succeeded")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
