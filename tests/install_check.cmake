# Installs the build into a fresh prefix and checks that the programs, the desktop entry, the
# AppStream description (its release the project version) and the icons arrive where a desktop
# looks for them, the icons at the size their folder names.
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/szenkonv bin/szenkonv-batch share/applications/szenkonv.desktop
             share/metainfo/szenkonv.metainfo.xml share/icons/hicolor/scalable/apps/szenkonv.svg
             share/pixmaps/szenkonv.xpm
             share/man/man1/szenkonv.1.gz share/man/man1/szenkonv-batch.1.gz
             share/bash-completion/completions/szenkonv-batch
             share/doc/szenkonv/copyright share/doc/szenkonv/changelog.gz)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# A PNG's width and height are the big-endian words at bytes 16 and 20 (its IHDR chunk).
foreach(size 16 24 32 48 64 128 256)
  set(png "${prefix}/share/icons/hicolor/${size}x${size}/apps/szenkonv.png")
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "not installed: ${png}")
  endif()
  file(READ "${png}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${png}: not a ${size} x ${size} PNG (${signature}, ${width} x ${height})")
  endif()
endforeach()
file(READ "${prefix}/share/metainfo/szenkonv.metainfo.xml" metainfo)
string(FIND "${metainfo}" "<launchable type=\"desktop-id\">szenkonv.desktop</launchable>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the metainfo does not name the installed desktop entry")
endif()
string(FIND "${metainfo}" "<release version=\"${VERSION}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the metainfo's release is not the project version ${VERSION}")
endif()
file(READ "${prefix}/share/applications/szenkonv.desktop" entry)
foreach(line "Exec=szenkonv %f" "Icon=szenkonv" "Type=Application" "Name=Veltrom Szenario Konverter")
  string(FIND "${entry}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${prefix}")
message(STATUS "install layout ok")
