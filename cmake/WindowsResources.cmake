# The resources of each Windows program: its manifest and its version as Explorer shows it, from
# packaging/windows/program.manifest.in and program.rc.in, compiled in by windres.
enable_language(RC)

# The four numbers of the version as Windows shows it: 1.0 -> 1.0.0.0.
set(VK_FILE_VERSION_PARTS ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND VK_FILE_VERSION_PARTS 0)
  else()
    list(APPEND VK_FILE_VERSION_PARTS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN VK_FILE_VERSION_PARTS "." VK_FILE_VERSION)
list(JOIN VK_FILE_VERSION_PARTS "," VK_FILE_VERSION_COMMAS)

# Every program runs as its caller, takes UTF-8 in the narrow system calls and paths longer than
# 260 characters. WINDOW: a window program besides, aware of each monitor's density (version 2),
# with the common controls of version 6 (the tooltips).
function(vk_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "WINDOW" "" "")
  set(VK_RC_NAME ${target})
  set(VK_RC_DESCRIPTION "${description}")
  set(VK_RC_DEPENDENCY "")
  set(VK_RC_WINDOW_SETTINGS "")
  if(arg_WINDOW)
    set(VK_RC_DEPENDENCY [[
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]])
    set(VK_RC_WINDOW_SETTINGS [[
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>]])
  endif()
  set(VK_RC_MANIFEST ${CMAKE_BINARY_DIR}/${target}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${VK_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}.rc PROPERTIES OBJECT_DEPENDS ${VK_RC_MANIFEST})
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
endfunction()
