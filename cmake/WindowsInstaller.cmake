# The installer build/windows/szenkonv-setup-<version>.exe (packaging/windows/szenkonv.nsi),
# made by NSIS with the Windows programs this build has: the window program joins as soon as
# its target exists, and the Start-menu entry then opens it.
find_program(VK_MAKENSIS makensis REQUIRED)

set(VK_INSTALLED_PROGRAMS "")
foreach(program IN ITEMS szenkonv szenkonv-batch)
  if(TARGET ${program})
    list(APPEND VK_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()

# The programs for the script: what to install, what to remove, and the window program.
set(install_lines "")
set(remove_lines "")
foreach(program IN LISTS VK_INSTALLED_PROGRAMS)
  string(APPEND install_lines "  File \"$<TARGET_FILE:${program}>\"\n")
  string(APPEND remove_lines "  Delete \"$INSTDIR\\$<TARGET_FILE_NAME:${program}>\"\n")
endforeach()
set(window_line "")
if(TARGET szenkonv)
  set(window_line "!define WINDOW_PROGRAM \"$<TARGET_FILE_NAME:szenkonv>\"\n")
endif()
set(VK_INSTALLER_PROGRAMS ${CMAKE_BINARY_DIR}/installer_programs.nsh)
file(GENERATE OUTPUT ${VK_INSTALLER_PROGRAMS} CONTENT
     "!macro InstallPrograms\n${install_lines}!macroend\n!macro RemovePrograms\n${remove_lines}!macroend\n${window_line}")

set(VK_INSTALLER ${CMAKE_BINARY_DIR}/szenkonv-setup-${PROJECT_VERSION}.exe)
add_custom_command(OUTPUT ${VK_INSTALLER}
                   COMMAND ${VK_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DFILE_VERSION=${VK_FILE_VERSION}
                           -DPROGRAMS=${VK_INSTALLER_PROGRAMS} -DOUTFILE=${VK_INSTALLER}
                           ${CMAKE_SOURCE_DIR}/packaging/windows/szenkonv.nsi
                   DEPENDS ${VK_INSTALLED_PROGRAMS} ${CMAKE_SOURCE_DIR}/packaging/windows/szenkonv.nsi
                           ${VK_INSTALLER_PROGRAMS}
                   COMMENT "Making the installer szenkonv-setup-${PROJECT_VERSION}.exe")
add_custom_target(windows_installer ALL DEPENDS ${VK_INSTALLER})
