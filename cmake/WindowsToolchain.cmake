# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers (scripts/windows.sh).
# The posix thread model, since std::thread, std::mutex and std::condition_variable need it.
# Libraries for Windows are found only in the compiler's own tree and in the folders listed in
# VK_WINDOWS_PREFIX (libjpeg-turbo and GoogleTest built by scripts/windows.sh), never among the
# Linux ones. Programs that CMake runs (test discovery, ctest) run under Wine, in the Wine prefix
# VK_WINE_PREFIX when one is given.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(VK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VK_MINGW}-windres)
set(CMAKE_ASM_NASM_OBJECT_FORMAT win64)

# try_compile projects read this file again: they need the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VK_WINDOWS_PREFIX VK_WINE_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${VK_MINGW} ${VK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian installs the 64-bit loader as wine (no wine64 on PATH). WINEDEBUG=-all keeps Wine's
# own diagnostics out of the tests' output.
if(VK_WINE_PREFIX)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${VK_WINE_PREFIX} WINEDEBUG=-all wine)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
endif()
