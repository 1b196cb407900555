# The Debian package szenkonv_<version>_<arch>.deb, made by CPack from the install rules
# (scripts/package.sh runs it). Dependencies come from the libraries the programs really link
# (dpkg-shlibdeps); the file and folder modes are those Debian requires.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME szenkonv)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Veltrom Szenario Konverter")
set(CPACK_PACKAGE_CONTACT "${VK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of Veltrom scenario strips between mask and keyed form")
# The long description, in lines that fit a terminal of 80 columns; CPack indents them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A Veltrom scenario is one landscape image (BMP or JPEG) and up to nine strip"
  "images beside it. Each strip is a band of the landscape, stored either as a"
  "black-and-white mask over the landscape or in keyed form: the landscape's own"
  "pixels, with one key colour for the transparent ones."
  ""
  "The window program szenkonv loads a scenario, shows strip 1 converted and"
  "saves the whole scenario in the other form under a derived name. The batch"
  "converter szenkonv-batch converts single scenarios and whole folder trees"
  "from the command line in the same way, several at once if asked."
  ""
  "Where the folder allows it, every file is written as a new file and put on"
  "disk before it replaces the old one, so a failed or interrupted save leaves"
  "each file either old or complete."
  "The user interface and the messages are in German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows: the toolkit's German texts of the open dialog (its column heads,
# "Ordner"), and the toolkit's Wayland platform, which the window is tested on.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Stripped programs keep the compiler's .comment and the .note section, which nothing reads at run
# time; a stripping install (as CPack's) removes them too.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program szenkonv szenkonv-batch)
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\")
      if(EXISTS \"\${file}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${file}\"
                        RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
          message(FATAL_ERROR \"cannot strip \${file}\")
        endif()
      endif()
    endforeach()
  endif()")

# Lintian's overrides: each with the reason why the tag does not apply.
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME szenkonv)

include(CPack)
