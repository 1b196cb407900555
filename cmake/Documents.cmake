# Manual pages (English in docs/man, German in docs/man/de), the copyright file and the changelog,
# installed as Debian lays them out: pages and changelog compressed with gzip -9n (no name or time
# in the header, so the same text always gives the same bytes).
find_program(VK_GZIP gzip REQUIRED)

function(vk_gzip source output)
  add_custom_command(OUTPUT "${output}"
                     COMMAND sh -c "\"$0\" -9nc -- \"$1\" > \"$2\"" "${VK_GZIP}" "${source}" "${output}"
                     DEPENDS "${source}" VERBATIM)
endfunction()

set(VK_DOC_OUTPUTS)
# The window program's page only where the window program is built.
file(GLOB VK_MAN_PAGES CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/docs/man" docs/man/*.1 docs/man/de/*.1)
foreach(page ${VK_MAN_PAGES})
  get_filename_component(name "${page}" NAME)
  if(name STREQUAL "szenkonv.1" AND NOT VK_BUILD_GUI)
    continue()
  endif()
  get_filename_component(language "${page}" DIRECTORY)
  set(output "${CMAKE_BINARY_DIR}/man/${page}.gz")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/man/${language}")
  vk_gzip("${CMAKE_SOURCE_DIR}/docs/man/${page}" "${output}")
  list(APPEND VK_DOC_OUTPUTS "${output}")
  if(language STREQUAL "")
    install(FILES "${output}" DESTINATION share/man/man1)
  else()
    install(FILES "${output}" DESTINATION share/man/${language}/man1)
  endif()
endforeach()

vk_gzip("${CMAKE_SOURCE_DIR}/packaging/changelog" "${CMAKE_BINARY_DIR}/changelog.gz")
list(APPEND VK_DOC_OUTPUTS "${CMAKE_BINARY_DIR}/changelog.gz")
add_custom_target(vk_documents ALL DEPENDS ${VK_DOC_OUTPUTS})
install(FILES "${CMAKE_BINARY_DIR}/changelog.gz" packaging/copyright DESTINATION share/doc/szenkonv)
