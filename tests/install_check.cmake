# Installs the build into a fresh prefix and checks that the programs, the desktop entry and
# its icon arrive where a desktop looks for them.
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/szenkonv bin/szenkonv-batch share/applications/szenkonv.desktop
             share/icons/hicolor/32x32/apps/szenkonv.xpm share/pixmaps/szenkonv.xpm
             share/man/man1/szenkonv.1 share/man/man1/szenkonv-batch.1
             share/bash-completion/completions/szenkonv-batch)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/szenkonv.desktop" entry)
foreach(line "Exec=szenkonv" "Icon=szenkonv" "Type=Application" "Name=Veltrom Szenario Konverter")
  string(FIND "${entry}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${prefix}")
message(STATUS "install layout ok")
