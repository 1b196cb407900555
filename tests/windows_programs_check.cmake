# A Windows program as a user's machine gets it: it carries its runtime (it imports no
# DLL of mingw-w64 or of a library, all of which are named lib*.dll, only the system's own) and
# the hardening of Windows programs (address-space layout randomisation with 64-bit entropy,
# no executable data). A window program (WINDOW=ON) is one of the Windows GUI subsystem, with no
# console, and carries its manifest: per-monitor density, UTF-8 as its code page, long paths.
# Run: cmake -DOBJDUMP=<objdump for PE> -DPROGRAM=<program> [-DWINDOW=ON] -P this file
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" RESULT_VARIABLE result OUTPUT_VARIABLE headers
                ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${err}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM}: no imported DLL found in:\n${headers}")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  if(dll MATCHES "^[lL][iI][bB]")
    message(FATAL_ERROR "${PROGRAM} needs ${dll}, which Windows does not have")
  endif()
endforeach()
foreach(flag HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT)
  if(NOT headers MATCHES "\n[ \t]+${flag}\n")
    message(FATAL_ERROR "${PROGRAM} lacks ${flag}")
  endif()
endforeach()
if(WINDOW)
  if(NOT headers MATCHES "\nSubsystem[ \t]+0+2[ \t]+\\(Windows GUI\\)")
    message(FATAL_ERROR "${PROGRAM} is not a program of the Windows GUI subsystem")
  endif()
endif()
# The manifest is text among the program's resources: UTF-8 for the narrow system calls, long
# paths, and for the window per-monitor density.
if(MANIFEST OR WINDOW)
  set(settings "<activeCodePage[^>]*>UTF-8</activeCodePage>" "<longPathAware[^>]*>true</longPathAware>")
  if(WINDOW)
    list(APPEND settings "<dpiAwareness[^>]*>PerMonitorV2<")
  endif()
  foreach(setting IN LISTS settings)
    file(STRINGS "${PROGRAM}" found REGEX "${setting}")
    if(NOT found)
      message(FATAL_ERROR "${PROGRAM}: its manifest lacks ${setting}")
    endif()
  endforeach()
endif()
