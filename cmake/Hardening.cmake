# The hardening a Debian package is expected to carry, on every optimised build that is not
# instrumented, so that the programs the tests and the benchmark run are the ones that ship:
# position-independent executables, stack protector, checked string and memory functions, format
# checks, and a read-only relocation table resolved at start-up (relro, bindnow). Windows
# programs get the same compiler checks and the linker flags of their own format.
option(VK_HARDEN "Build with the hardening flags of Debian packages" ON)

if(VK_HARDEN AND NOT VK_SANITIZE AND NOT VK_BUILD_FUZZ)
  if(NOT WIN32)
    # Every library here links only into executables, so -fPIE (not the slower -fPIC) suits them all.
    add_compile_options(-fPIE)
  endif()
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The checked functions need an optimised build; a Debug build without them stays quiet.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  if(WIN32)
    # The same for Windows programs: address-space layout randomisation, with 64-bit entropy,
    # and data that may not be executed. The stack protector and the checked functions have
    # their code in a library of their own there (libssp), which the flag links.
    add_link_options(-fstack-protector-strong LINKER:--dynamicbase,--nxcompat,--high-entropy-va)
  else()
    add_link_options(-pie LINKER:-z,relro LINKER:-z,now)
  endif()
endif()
