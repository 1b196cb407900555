# The folder rules of cmake/IncludeRules.cmake on a small tree of its own: each case writes one
# file with one include into a fresh tree and expects the check to pass, or to fail naming that
# file and that include. Run: cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch> -P this file
set(tree "${WORK_DIR}/include-rules")

# file | include | "ok" or a text the failure must contain
set(cases
    "src/graphics/model/bitmap.h|graphics/memory/picture_bytes.h|ok"
    "src/graphics/jpeg/jpeg_image.h|graphics/model/graphic.h|ok"
    "src/graphics/jpeg/jpeg_decode.cpp|graphics/jpeg/jpeg_session.h|ok"
    "src/graphics/picture.cpp|graphics/jpeg/jpeg_image.h|ok"
    "src/graphics/bitmap_file/bmp_reader.cpp|files/files.h|ok"
    "src/scenario/loading.cpp|graphics/picture.h|ok"
    "tests/graphics/reuse_test.cpp|graphics/memory/picture_blocks.h|ok"
    "src/graphics/jpeg/jpeg_image.h|graphics/bitmap_file/bmp_io.h|src/graphics/jpeg may not use src/graphics/bitmap_file"
    "src/graphics/bitmap_file/bmp_io.h|graphics/jpeg/jpeg_image.h|src/graphics/bitmap_file may not use src/graphics/jpeg"
    "src/graphics/model/bitmap.cpp|graphics/jpeg/jpeg_image.h|src/graphics/model may not use src/graphics/jpeg"
    "src/graphics/memory/picture_bytes.h|graphics/model/bitmap.h|src/graphics/memory may not use src/graphics/model"
    "src/graphics/model/canvas.cpp|graphics/picture.h|src/graphics/model may not use the files above the folders"
    "src/graphics/model/canvas.cpp|scenario/plan.h|src/graphics may use only errors/, files/ outside graphics"
    "src/scenario/saving.cpp|graphics/jpeg/jpeg_session.h|private to src/graphics/jpeg"
    "tests/graphics/bmp_test.cpp|graphics/bitmap_file/bmp_format.h|private to src/graphics/bitmap_file"
    "src/graphics/bitmap_file/bmp_reader.cpp|graphics/jpeg/jpeg_decode_plan.h|private to src/graphics/jpeg"
    "src/batch/convert.cpp|graphics/model/bitmap.h|the batch command uses the engine"
    "src/batch/main.cpp|graphics/picture.h|the batch command uses the engine"
    "src/app/main_window.cpp|scenario/engine.h|ok"
    "src/app/main.cpp|<QApplication>|ok"
    "src/controls/image.cpp|graphics/picture.h|ok"
    "src/scenario/loading.cpp|app/layout.h|src/scenario may not use src/app"
    "src/scenario/saving.cpp|batch/report.h|src/scenario may not use src/batch"
    "src/batch/run.cpp|controls/icons.h|src/batch may not use src/controls"
    "src/files/names.cpp|scenario/names.h|src/files may not use src/scenario"
    "src/errors/errors.cpp|files/files.h|src/errors may not use src/files"
    "src/controls/panel.cpp|app/main_window.h|src/controls may not use src/app"
    "src/app/main_window.cpp|layout/window_layout.h|ok"
    "src/layout/window_layout.cpp|graphics/model/bitmap.h|src/layout may not use src/graphics"
    "src/scenario/plan.cpp|layout/window_layout.h|src/scenario may not use src/layout"
    "src/layout/window_layout.h|<QRect>|the toolkit belongs to src/app and src/controls"
    "src/scenario/plan.cpp|<QString>|the toolkit belongs to src/app and src/controls"
    "src/graphics/model/canvas.cpp|<QImage>|the toolkit belongs to src/app and src/controls"
    # The operating system is reached through src/files and src/platform alone.
    "src/files/names.cpp|<sys/stat.h>|ok"
    "src/platform/signals.cpp|<csignal>|ok"
    "src/app/main.cpp|<filesystem>|ok"
    "tests/files/files_test.cpp|<unistd.h>|ok"
    "src/graphics/memory/memory_budget.cpp|platform/physical_memory.h|ok"
    "src/batch/run.cpp|platform/processors.h|ok"
    "src/batch/collect.cpp|<filesystem>|only src/files and src/platform talk to the operating system"
    "src/batch/main.cpp|<fcntl.h>|only src/files and src/platform talk to the operating system"
    "src/scenario/loading.cpp|<sys/types.h>|only src/files and src/platform talk to the operating system"
    "src/graphics/memory/memory_budget.cpp|<unistd.h>|only src/files and src/platform talk to the operating system"
    "src/errors/system_text.cpp|<dirent.h>|only src/files and src/platform talk to the operating system"
    "src/scenario/saving.cpp|<unistd.h>|only src/files and src/platform talk to the operating system"
    "src/platform/processors.cpp|files/files.h|src/platform may not use src/files"
    # The native Windows window: the system's window headers, the engine and the shared rules.
    "src/app_windows/main_window.cpp|<windows.h>|ok"
    "src/app_windows/landscape_dialog.cpp|<commdlg.h>|ok"
    "src/app_windows/main_window.cpp|scenario/engine.h|ok"
    "src/app_windows/icon_button.cpp|icons/icon_pictures.h|ok"
    "src/app_windows/main_window.cpp|layout/window_layout.h|ok"
    "src/app_windows/main_window.cpp|controls/icons.h|src/app_windows may not use src/controls"
    "src/app_windows/main_window.cpp|app/error_box.h|src/app_windows may not use src/app"
    "src/app_windows/main_window.cpp|<QWidget>|the toolkit belongs to src/app and src/controls"
    "src/platform/console.cpp|<commctrl.h>|the system's window headers belong to src/app_windows"
    "src/app/main_window.cpp|<commdlg.h>|the system's window headers belong to src/app_windows"
    "src/scenario/loading.cpp|<windows.h>|only src/files and src/platform talk to the operating system"
    "src/icons/icon_pictures.cpp|layout/window_layout.h|src/icons may not use src/layout"
    "src/layout/window_layout.cpp|icons/icon_pictures.h|src/layout may not use src/icons")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  file(REMOVE_RECURSE "${tree}")
  # A clean neighbour in every tree: only the case's own file may be named.
  file(WRITE "${tree}/src/graphics/model/color.h" "#pragma once\n#include <cstdint>\n")
  # A toolkit header is written as <...>, a header of the program in quotes.
  if(header MATCHES "^<")
    set(included "${header}")
  else()
    set(included "\"${header}\"")
  endif()
  file(WRITE "${tree}/${file}" "#pragma once\n#include <string>\n  #  include ${included}  // why\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DVK_SOURCE_DIR=${tree} -P "${SOURCE_DIR}/cmake/IncludeRules.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "ok")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${file} including ${header} was refused:\n${err}")
    endif()
  else()
    if(result EQUAL 0)
      message(FATAL_ERROR "${file} including ${header} passed the check")
    endif()
    string(FIND "${err}" "${file}: #include ${included} (${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file} including ${header}: expected \"${expected}\", got:\n${err}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${tree}")
