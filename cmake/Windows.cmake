# The Windows build's programs with their resources, the checks of every program, the tests
# that need no Wine inside the test itself, and the installer (scripts/windows.sh).
# Included by CMakeLists.txt on Windows, after the libraries and the window program
# (cmake/WindowsResources.cmake gives each program its resources).
vk_windows_resources(szenkonv-batch "Veltrom Szenario Konverter – Umwandlung auf der Befehlszeile")

if(VK_BUILD_TESTS)
  # Every program as a user's machine gets it: only the system's DLLs, the hardening flags, and
  # for the programs a user runs, their manifest.
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(program IN LISTS targets)
    get_target_property(type ${program} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    set(manifest "")
    if(program STREQUAL "szenkonv")
      set(manifest -DWINDOW=ON)  # the window program (cmake/WindowsWindow.cmake)
    elseif(program MATCHES "^szenkonv")
      set(manifest -DMANIFEST=ON)
    endif()
    add_test(NAME windows_program_${program}
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${program}> ${manifest}
                     -P ${CMAKE_SOURCE_DIR}/tests/windows_programs_check.cmake)
  endforeach()

  # The batch command's suite, each run of the program a child started with exactly its
  # arguments; what needs a POSIX shell or POSIX users is left out (*_posix.cpp, #ifndef _WIN32).
  vk_test(batch_tests batch vk_batch JPEG::JPEG)  # the fixtures encode JPEG landscapes
  target_sources(batch_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/child_process_windows.cpp)
  target_compile_definitions(batch_tests PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(batch_tests szenkonv-batch)
  # nlohmann/json is headers alone: the system's, and nothing else of /usr/include.
  find_path(VK_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json_include)
  file(CREATE_LINK ${VK_JSON_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/json_include/nlohmann SYMBOLIC)
  target_include_directories(batch_tests SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/json_include)

  # German text on a console (under Wine, on a terminal of the test's own).
  add_test(NAME windows_console_german_text
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/console_test.sh "${VK_WINE_PREFIX}"
                   $<TARGET_FILE:platform_probe> $<TARGET_FILE:szenkonv-batch>)
  set_tests_properties(windows_console_german_text PROPERTIES TIMEOUT 240)
endif()

# The installer, with every program of the build that a user runs.
include(${CMAKE_SOURCE_DIR}/cmake/WindowsInstaller.cmake)
if(VK_BUILD_TESTS)
  set(link_target cmd.exe)
  if(TARGET szenkonv)
    set(link_target $<TARGET_FILE_NAME:szenkonv>)
  endif()
  set(installed "")
  foreach(program IN LISTS VK_INSTALLED_PROGRAMS)
    list(APPEND installed $<TARGET_FILE:${program}>)
  endforeach()
  add_test(NAME windows_installer
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/installer_test.sh "${VK_WINE_PREFIX}"
                   ${CMAKE_BINARY_DIR}/installer_test ${VK_INSTALLER} ${PROJECT_VERSION} ${link_target} ${installed})
  set_tests_properties(windows_installer PROPERTIES TIMEOUT 900)

  # Byte for byte what the Linux program of the same run writes; without it the test fails.
  set(VK_LINUX_BATCH "" CACHE FILEPATH "szenkonv-batch of the Linux build, which the Windows programs must match")
  add_test(NAME windows_equivalence
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/equivalence_test.sh "${VK_LINUX_BATCH}"
                   $<TARGET_FILE:szenkonv-batch> "${VK_WINE_PREFIX}" ${CMAKE_BINARY_DIR}/equivalence_test)
  set_tests_properties(windows_equivalence PROPERTIES TIMEOUT 1800)
endif()
