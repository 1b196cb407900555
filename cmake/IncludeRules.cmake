# Which source folder may include which: the layers (arrows point down only) and, inside
# src/graphics, its folders. The libraries' links say the same for what gets linked;
# this check also catches an include that the linker would never notice (a header alone, an
# inline function, a type).
#
# Runs at configure time (include() with VK_SOURCE_DIR set) and again at build time whenever a
# source changes: cmake -DVK_SOURCE_DIR=<source tree> -P cmake/IncludeRules.cmake
# Fails naming every file and include that breaks a rule.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.22)
endif()

# The graphics folders, each with the folders it may use (arrows point down only):
#   model        the picture model: bitmaps, canvas, colours, pixel formats and rows
#   bitmap_file  the Windows bitmap file codec       jpeg  the JPEG codec
#   memory       the process's picture memory
# Files directly in src/graphics (any picture read by its extension, a bitmap assigned from a
# JPEG) may use all four; the folders never use them.
set(VK_GRAPHICS_USES_memory "")
set(VK_GRAPHICS_USES_model memory)
set(VK_GRAPHICS_USES_bitmap_file model memory)
set(VK_GRAPHICS_USES_jpeg model memory)
# Headers that only their own folder may include (the codecs' internals).
set(VK_GRAPHICS_PRIVATE
    graphics/bitmap_file/bmp_format.h
    graphics/jpeg/jpeg_session.h
    graphics/jpeg/jpeg_decode_plan.h)
# What src/graphics may include from the rest of the program: the layers below it.
set(VK_GRAPHICS_BELOW errors files)

# The layers: each source folder with the folders it may use besides itself. The Qt window
# (src/app) may use every folder; the toolkit (<Q...> headers) belongs to src/app and
# src/controls alone. The native Windows window (src/app_windows) uses the engine and the
# toolkit-free parts every window shares, never the Qt window. src/layout holds the window's
# rules for every window of the program, whatever its toolkit, and src/icons its pictures:
# neither uses more of the program than the errors' texts.
set(VK_LAYER_USES_errors "")
set(VK_LAYER_USES_files errors)
set(VK_LAYER_USES_graphics errors files)
set(VK_LAYER_USES_scenario graphics files errors)
set(VK_LAYER_USES_batch scenario files errors)
set(VK_LAYER_USES_controls graphics errors layout icons)
set(VK_LAYER_USES_layout errors)
set(VK_LAYER_USES_icons "")
set(VK_LAYER_USES_app_windows scenario graphics errors layout icons)
set(VK_LAYERS errors files graphics scenario batch controls layout icons app_windows)
set(VK_TOOLKIT_LAYERS app controls)

# The door to the operating system: src/files (files and folders) and src/platform (the rest:
# the machine's memory and processors, memory pages, signals, the standard streams) alone include the
# system's headers, so that another system is the work of these two folders; the window's
# folders talk to it through the toolkit. src/platform lies under every layer and uses none.
list(APPEND VK_LAYERS platform)
set(VK_LAYER_USES_platform "")
set(VK_SYSTEM_HEADERS sys/stat.h sys/types.h sys/file.h sys/ioctl.h sys/mman.h unistd.h fcntl.h dirent.h
    filesystem sched.h signal.h csignal windows.h shellapi.h io.h)
set(VK_SYSTEM_LAYERS files platform app controls app_windows)
# The headers of Windows' windows, dialogs and drawing, beyond windows.h: the native window's
# alone.
set(VK_WINDOW_SYSTEM_HEADERS commctrl.h commdlg.h shellscalingapi.h windowsx.h)

# Appends to the list named by out "<file>: #include \"<header>\" (<why>)" for each include of
# file that breaks a rule.
function(vk_check_includes file out)
  file(RELATIVE_PATH rel "${VK_SOURCE_DIR}" "${file}")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  # The layer the file lies in: src/<layer>/...
  set(layer "")
  if(rel MATCHES "^src/([^/]+)/")
    set(layer "${CMAKE_MATCH_1}")
  endif()
  set(found "${${out}}")
  # The graphics folder the file lies in: "" outside src/graphics, "." directly in it.
  set(own "")
  if(rel MATCHES "^src/graphics/([^/]+)/")
    set(own "${CMAKE_MATCH_1}")
  elseif(rel MATCHES "^src/graphics/[^/]+$")
    set(own ".")
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*<(Q[^>]*)>")
      if(NOT "${layer}" STREQUAL "" AND NOT "${layer}" IN_LIST VK_TOOLKIT_LAYERS)
        list(APPEND found "${rel}: #include <${CMAKE_MATCH_1}> (the toolkit belongs to src/app and src/controls)")
      endif()
      continue()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(system "${CMAKE_MATCH_1}")
      if(rel MATCHES "^src/" AND system IN_LIST VK_SYSTEM_HEADERS AND NOT "${layer}" IN_LIST VK_SYSTEM_LAYERS)
        list(APPEND found "${rel}: #include <${system}> (only src/files and src/platform talk to the operating system)")
      elseif(rel MATCHES "^src/" AND system IN_LIST VK_WINDOW_SYSTEM_HEADERS AND NOT "${layer}" STREQUAL "app_windows")
        list(APPEND found "${rel}: #include <${system}> (the system's window headers belong to src/app_windows)")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    if(header MATCHES "^platform/" AND NOT "${layer}" STREQUAL "platform")
      continue()  # under every layer
    endif()
    set(why "")
    if(header MATCHES "^graphics/([^/]+)/")
      set(folder "${CMAKE_MATCH_1}")
    elseif(header MATCHES "^graphics/")
      set(folder ".")
    else()
      set(folder "")
    endif()
    if(rel MATCHES "^src/batch/" AND header MATCHES "^graphics/")
      set(why "the batch command uses the engine (scenario/), never graphics directly")
    elseif(header IN_LIST VK_GRAPHICS_PRIVATE AND NOT "${own}" STREQUAL "${folder}")
      set(why "private to src/graphics/${folder}")
    elseif(NOT "${own}" STREQUAL "" AND NOT "${own}" STREQUAL ".")
      if("${folder}" STREQUAL ".")
        set(why "src/graphics/${own} may not use the files above the folders")
      elseif(NOT "${folder}" STREQUAL "" AND NOT "${folder}" STREQUAL "${own}" AND NOT "${folder}" IN_LIST VK_GRAPHICS_USES_${own})
        set(why "src/graphics/${own} may not use src/graphics/${folder}")
      endif()
    endif()
    if("${why}" STREQUAL "" AND NOT "${own}" STREQUAL "" AND "${folder}" STREQUAL "" AND header MATCHES "^([^/]+)/")
      if(NOT "${CMAKE_MATCH_1}" IN_LIST VK_GRAPHICS_BELOW)
        list(JOIN VK_GRAPHICS_BELOW "/, " below)
        set(why "src/graphics may use only ${below}/ outside graphics")
      endif()
    endif()
    if("${why}" STREQUAL "" AND "${layer}" IN_LIST VK_LAYERS AND header MATCHES "^([^/]+)/")
      set(used "${CMAKE_MATCH_1}")
      if(NOT "${used}" STREQUAL "${layer}" AND NOT "${used}" IN_LIST VK_LAYER_USES_${layer})
        set(why "src/${layer} may not use src/${used}")
      endif()
    endif()
    if(NOT "${why}" STREQUAL "")
      list(APPEND found "${rel}: #include \"${header}\" (${why})")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(vk_check_include_rules)
  set(globs)
  foreach(dir src tests bench fuzz)
    list(APPEND globs "${VK_SOURCE_DIR}/${dir}/*.h" "${VK_SOURCE_DIR}/${dir}/*.cpp")
  endforeach()
  file(GLOB_RECURSE sources ${globs})
  set(broken "")
  foreach(file IN LISTS sources)
    vk_check_includes("${file}" broken)
  endforeach()
  if(broken)
    list(JOIN broken "\n  " text)
    message(FATAL_ERROR "Includes that break the folder rules (cmake/IncludeRules.cmake):\n  ${text}")
  endif()
endfunction()

if(NOT VK_SOURCE_DIR)
  message(FATAL_ERROR "IncludeRules.cmake needs VK_SOURCE_DIR")
endif()
vk_check_include_rules()
