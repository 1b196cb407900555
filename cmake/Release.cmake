# The release that the project version names, as the newest entry of packaging/changelog tells it:
# its date (for the AppStream description) and its maintainer (for the package). The entry must
# name the project version, so that a new version cannot ship without its changelog entry.
file(STRINGS "${CMAKE_SOURCE_DIR}/packaging/changelog" VK_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT VK_CHANGELOG_HEAD MATCHES "^szenkonv \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line is no changelog entry: ${VK_CHANGELOG_HEAD}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is for ${CMAKE_MATCH_1}, the project version is "
                      "${PROJECT_VERSION}: add an entry for the new version")
endif()

# The first trailer line belongs to the newest entry: " -- Name <address>  Tue, 15 Dec 2026 12:00:00 +0000".
file(STRINGS "${CMAKE_SOURCE_DIR}/packaging/changelog" VK_CHANGELOG_TRAILERS REGEX "^ -- ")
list(GET VK_CHANGELOG_TRAILERS 0 VK_CHANGELOG_TRAILER)
if(NOT VK_CHANGELOG_TRAILER MATCHES "^ -- ([^<]+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: unreadable trailer line: ${VK_CHANGELOG_TRAILER}")
endif()
set(VK_MAINTAINER "${CMAKE_MATCH_1}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_3}" month)
if(month EQUAL -1)
  message(FATAL_ERROR "packaging/changelog: unknown month ${CMAKE_MATCH_3}")
endif()
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
if(month LESS 10)
  set(month "0${month}")
endif()
set(VK_RELEASE_DATE "${CMAKE_MATCH_4}-${month}-${CMAKE_MATCH_2}")

set(VK_METAINFO "${CMAKE_BINARY_DIR}/szenkonv.metainfo.xml")
configure_file("${CMAKE_SOURCE_DIR}/data/szenkonv.metainfo.xml.in" "${VK_METAINFO}" @ONLY)
