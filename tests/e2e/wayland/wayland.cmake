# The Wayland end-to-end tests and the virtual pointer client they give sway's seat, built
# from the protocol description beside it with wayland-scanner.
enable_language(C)
find_program(VK_WAYLAND_SCANNER wayland-scanner REQUIRED)
find_library(VK_WAYLAND_CLIENT wayland-client REQUIRED)
set(vk_vp_xml ${CMAKE_SOURCE_DIR}/tests/e2e/wayland/virtual-pointer.xml)
set(vk_vp_dir ${CMAKE_BINARY_DIR}/virtual_pointer_protocol)
add_custom_command(OUTPUT ${vk_vp_dir}/virtual-pointer-client.h ${vk_vp_dir}/virtual-pointer.c
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${vk_vp_dir}
                   COMMAND ${VK_WAYLAND_SCANNER} client-header ${vk_vp_xml} ${vk_vp_dir}/virtual-pointer-client.h
                   COMMAND ${VK_WAYLAND_SCANNER} private-code ${vk_vp_xml} ${vk_vp_dir}/virtual-pointer.c
                   DEPENDS ${vk_vp_xml})
add_executable(virtual_pointer ${CMAKE_SOURCE_DIR}/tests/e2e/wayland/virtual_pointer.c ${vk_vp_dir}/virtual-pointer.c
                               ${vk_vp_dir}/virtual-pointer-client.h)
target_include_directories(virtual_pointer PRIVATE ${vk_vp_dir})
target_link_libraries(virtual_pointer PRIVATE ${VK_WAYLAND_CLIENT})

# GNOME's and KDE's compositors (tests/e2e/full_desktop_test.cpp): mutter's remote desktop and
# KWin's screenshots over the session D-Bus, and keys on KWin through its fake-input protocol
# (the protocol description from Debian's plasma-wayland-protocols).
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_executable(desktop_remote tests/e2e/remote/desktop_remote.cpp)
target_link_libraries(desktop_remote PRIVATE Qt6::DBus Qt6::Gui)
set_target_properties(desktop_remote PROPERTIES AUTOMOC ON)
find_file(VK_FAKE_INPUT_XML fake-input.xml PATHS /usr/share/plasma-wayland-protocols NO_DEFAULT_PATH REQUIRED)
set(vk_fi_dir ${CMAKE_BINARY_DIR}/fake_input_protocol)
add_custom_command(OUTPUT ${vk_fi_dir}/fake-input-client.h ${vk_fi_dir}/fake-input.c
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${vk_fi_dir}
                   COMMAND ${VK_WAYLAND_SCANNER} client-header ${VK_FAKE_INPUT_XML} ${vk_fi_dir}/fake-input-client.h
                   COMMAND ${VK_WAYLAND_SCANNER} private-code ${VK_FAKE_INPUT_XML} ${vk_fi_dir}/fake-input.c
                   DEPENDS ${VK_FAKE_INPUT_XML})
add_executable(fake_input ${CMAKE_SOURCE_DIR}/tests/e2e/wayland/fake_input.c ${vk_fi_dir}/fake-input.c
                          ${vk_fi_dir}/fake-input-client.h)
target_include_directories(fake_input PRIVATE ${vk_fi_dir})
target_link_libraries(fake_input PRIVATE ${VK_WAYLAND_CLIENT})

add_executable(wayland_tests tests/e2e/wayland_test.cpp tests/e2e/wayland_session.cpp tests/e2e/full_desktops.cpp
                             tests/e2e/x_session.cpp)
target_include_directories(wayland_tests PRIVATE tests src)
target_link_libraries(wayland_tests PRIVATE vk_app X11::X11 X11::Xtst X11::Xrandr GTest::gtest GTest::gtest_main)
target_compile_definitions(wayland_tests PRIVATE SZENKONV_PROGRAM="$<TARGET_FILE:szenkonv>"
                                                 BATCH_PROGRAM="$<TARGET_FILE:szenkonv-batch>"
                                                 VIRTUAL_POINTER_PROGRAM="$<TARGET_FILE:virtual_pointer>"
                                                 DESKTOP_REMOTE_PROGRAM="$<TARGET_FILE:desktop_remote>"
                                                 FAKE_INPUT_PROGRAM="$<TARGET_FILE:fake_input>")
add_dependencies(wayland_tests szenkonv szenkonv-batch virtual_pointer desktop_remote fake_input)
gtest_discover_tests(wayland_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# The desktop measurement on sway too (desktop_measure --sway).
target_sources(desktop_measure PRIVATE tests/e2e/wayland_session.cpp)
target_compile_definitions(desktop_measure PRIVATE VIRTUAL_POINTER_PROGRAM="$<TARGET_FILE:virtual_pointer>")
add_dependencies(desktop_measure virtual_pointer)
