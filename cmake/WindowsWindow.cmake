# The native Windows window, szenkonv.exe (src/app_windows): Win32 alone, a wide entry point,
# no console, its manifest compiled in by windres. Its sources build as soon as the engine's
# headers are there; the program links once the engine builds for Windows.
enable_language(RC)
# Four numbers, as the manifest's version has them.
set(VK_WINDOWS_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
if(PROJECT_VERSION_PATCH)
  set(VK_WINDOWS_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
endif()
set(VK_WINDOW_MANIFEST ${CMAKE_BINARY_DIR}/szenkonv.manifest)
configure_file(src/app_windows/szenkonv.manifest.in ${VK_WINDOW_MANIFEST} @ONLY)
configure_file(src/app_windows/szenkonv.rc.in ${CMAKE_BINARY_DIR}/szenkonv.rc @ONLY)

file(GLOB VK_APP_WINDOWS_SRC CONFIGURE_DEPENDS src/app_windows/*.cpp)
add_library(vk_app_windows OBJECT ${VK_APP_WINDOWS_SRC})
target_include_directories(vk_app_windows PUBLIC src)
# Windows 10 (1607) and later: GetDpiForWindow and the per-monitor density messages.
target_compile_definitions(vk_app_windows PUBLIC UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_link_libraries(vk_app_windows PUBLIC vk_layout vk_icons vk_version)
add_dependencies(vk_app_windows vk_include_rules)

if(TARGET vk_scenario)
  add_executable(szenkonv WIN32 ${CMAKE_BINARY_DIR}/szenkonv.rc)
  target_link_libraries(szenkonv PRIVATE vk_app_windows vk_scenario vk_layout vk_icons
                        comctl32 comdlg32 gdi32 user32 shell32)
  target_link_options(szenkonv PRIVATE -municode -mwindows)
  set_target_properties(szenkonv PROPERTIES OUTPUT_NAME szenkonv)
endif()
