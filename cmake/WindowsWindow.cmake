# The native Windows window, szenkonv.exe (src/app_windows): Win32 alone, a wide entry point,
# no console, its resources (cmake/WindowsResources.cmake) compiled in by windres.
file(GLOB VK_APP_WINDOWS_SRC CONFIGURE_DEPENDS src/app_windows/*.cpp)
list(FILTER VK_APP_WINDOWS_SRC EXCLUDE REGEX "main\\.cpp$")
add_library(vk_app_windows STATIC ${VK_APP_WINDOWS_SRC})
target_include_directories(vk_app_windows PUBLIC src)
# Windows 10 (1607) and later: GetDpiForWindow and the per-monitor density messages.
target_compile_definitions(vk_app_windows PUBLIC UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_link_libraries(vk_app_windows PUBLIC vk_scenario vk_layout vk_icons vk_platform vk_version
                      comctl32 comdlg32 gdi32 user32 shell32)
add_dependencies(vk_app_windows vk_include_rules)

add_executable(szenkonv WIN32 src/app_windows/main.cpp)
target_link_libraries(szenkonv PRIVATE vk_app_windows)
target_link_options(szenkonv PRIVATE -municode -mwindows)
vk_windows_resources(szenkonv "Veltrom Szenario Konverter" WINDOW)

if(VK_BUILD_TESTS)
  vk_test(app_windows_tests app_windows vk_app_windows)
  # The scenarios of the package test, written for the window test under Wine.
  add_executable(package_scenarios tests/package/write_scenarios.cpp)
  target_include_directories(package_scenarios PRIVATE tests)
  target_link_libraries(package_scenarios PRIVATE vk_scenario JPEG::JPEG)
  # The window end to end under Wine on an X server of its own, against the files the Linux
  # szenkonv-batch writes (VK_LINUX_BATCH, given by scripts/windows.sh; without it the test
  # fails saying so). A Linux script: CMake runs it as it is, not through Wine.
  set(VK_LINUX_BATCH "" CACHE FILEPATH "szenkonv-batch of the Linux build, which the Windows programs must match")
  add_test(NAME windows_window_e2e
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/window_e2e.sh $<TARGET_FILE:szenkonv>
                   $<TARGET_FILE:package_scenarios> "${VK_LINUX_BATCH}" "${VK_WINE_PREFIX}"
                   ${CMAKE_BINARY_DIR}/window_e2e ${CMAKE_SOURCE_DIR}/src/icons/icon_pictures.cpp)
  # Longer than all of its own bounded waits, so that it ends itself, stopping what it started.
  set_tests_properties(windows_window_e2e PROPERTIES TIMEOUT 900)
endif()
