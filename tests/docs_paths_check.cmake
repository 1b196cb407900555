# Every path of the source tree that the README and the pages in docs/ name exists: in
# backticks or in a code block, a path below one of the tree's folders (`src/files/name_text.h`,
# `scripts/`, `tests/support`; one below src/ or src/graphics/ may leave those out:
# `scenario/run_log.h`, `model/bitmap.h`), a "*" in it matching at least one file
# (`src/app/layout.*`); and the target of every link that stays in the tree, from the page's own
# folder. A name with a placeholder in it (`<version>`, `…`) is no path.
# Run: cmake -DSOURCE_DIR=<source tree> -P this file
set(top "src|tests|docs|scripts|cmake|data|bench|fuzz|packaging")

# "a|b|c" for the folders in folder.
function(folders_in folder out)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  set(names "")
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY "${folder}/${e}")
      list(APPEND names "${e}")
    endif()
  endforeach()
  string(REPLACE ";" "|" names "${names}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
folders_in("${SOURCE_DIR}/src" belowSrc)
folders_in("${SOURCE_DIR}/src/graphics" belowGraphics)
# What may stand right before a path: the start of a span, a space, a bracket, a quote, "=".
set(before "[ \t\n(\"'=]")
set(pathChars "[^ \t\n`\"'(),;]*")

set(missing "")

# Adds to `missing` the path p (relative to base) unless it names something in the tree.
function(check_path page base p)
  string(REGEX REPLACE "#.*$" "" p "${p}")       # a link's anchor
  string(REGEX REPLACE "[.:]+$" "" p "${p}")     # punctuation after it
  if(p STREQUAL "" OR p MATCHES "[<>{}$]" OR p MATCHES "…")
    return()
  endif()
  if(p MATCHES "[*]")
    file(GLOB found "${base}/${p}")
  elseif(EXISTS "${base}/${p}")
    set(found yes)
  else()
    set(found "")
  endif()
  if(NOT found)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${base}/${p}")
    set(missing "${missing}\n  ${page}: ${name}" PARENT_SCOPE)
  endif()
endfunction()

# Checks each path in code whose first folder is one of first ("a|b"), from base.
function(check_paths_in page code base first)
  string(REGEX MATCHALL "${before}(${first})/${pathChars}" paths "${code}")
  foreach(p IN LISTS paths)
    string(SUBSTRING "${p}" 1 -1 p)
    check_path("${page}" "${base}" "${p}")
  endforeach()
  set(missing "${missing}" PARENT_SCOPE)
endfunction()

file(GLOB pages "${SOURCE_DIR}/docs/*.md")
foreach(file "${SOURCE_DIR}/README.md" ${pages})
  file(RELATIVE_PATH page "${SOURCE_DIR}" "${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  file(READ "${file}" text)
  # Semicolons and square brackets would split or join CMake's list items: links are marked
  # first, then all of them read as spaces.
  string(REPLACE "](" " LINKTO(" text "${text}")
  string(REGEX REPLACE "[][;]" " " text "${text}")

  string(REGEX MATCHALL "LINKTO\\([^) \t\n]+\\)" links "${text}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^LINKTO\\((.*)\\)$" "\\1" target "${link}")
    if(NOT target MATCHES "^([a-z]+:|#)")
      check_path("${page}" "${folder}" "${target}")
    endif()
  endforeach()

  # Code blocks first (a block's fence would pair with the backticks of inline code), then
  # inline code.
  string(REGEX MATCHALL "```[^`]*```" blocks "${text}")
  string(REGEX REPLACE "```[^`]*```" " " text "${text}")
  string(REGEX MATCHALL "`[^`]+`" spans "${text}")
  foreach(code IN LISTS blocks spans)
    string(REPLACE "`" " " code " ${code} ")
    check_paths_in("${page}" "${code}" "${SOURCE_DIR}" "${top}")
    check_paths_in("${page}" "${code}" "${SOURCE_DIR}/src" "${belowSrc}")
    check_paths_in("${page}" "${code}" "${SOURCE_DIR}/src/graphics" "${belowGraphics}")
  endforeach()
endforeach()

if(missing)
  message(FATAL_ERROR "paths the documentation names that are not in the tree:${missing}")
endif()
