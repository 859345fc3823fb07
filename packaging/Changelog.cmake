# Reads the newest entry of a Debian changelog:
#   tavolen (3.1-1) unstable; urgency=medium
#
#     * An item,
#       continued.
#
#    -- Name <address>  Sat, 12 Dec 2026 12:00:00 +0000
#
# tavolen_read_changelog(file prefix) sets <prefix>_VERSION (3.1-1),
# <prefix>_UPSTREAM (3.1, without the Debian revision), <prefix>_DATE
# (2026-12-12) and <prefix>_ITEMS_XML (each item as an XML-escaped <li>).
# A file without such an entry is a fatal error.

# Appends the item gathered so far to `xml` as one <li>.
macro(tavolen_changelog_flush_item)
  if(NOT item STREQUAL "")
    string(REPLACE "&" "&amp;" item "${item}")
    string(REPLACE "<" "&lt;" item "${item}")
    string(REPLACE ">" "&gt;" item "${item}")
    string(APPEND xml "          <li>${item}</li>\n")
    set(item "")
  endif()
endmacro()

function(tavolen_read_changelog file prefix)
  file(READ ${file} text)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(version "")
  set(date "")
  set(item "")
  set(xml "")
  foreach(line IN LISTS lines)
    if(version STREQUAL "")
      if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^) ]+)\\)")
        set(version ${CMAKE_MATCH_1})
      endif()
    elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
      set(day ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_3})
      set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
      list(FIND months ${CMAKE_MATCH_2} month)
      if(month GREATER_EQUAL 0)
        math(EXPR month "${month} + 1")
        if(month LESS 10)
          set(month "0${month}")
        endif()
        if(day LESS 10)
          set(day "0${day}")
        endif()
        set(date "${year}-${month}-${day}")
      endif()
      break()
    elseif(line MATCHES "^  \\* (.*)$")
      tavolen_changelog_flush_item()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +([^ ].*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  tavolen_changelog_flush_item()
  if(version STREQUAL "" OR date STREQUAL "" OR xml STREQUAL "")
    message(FATAL_ERROR "${file}: no newest entry with a version, items and a dated trailer line")
  endif()
  string(REGEX REPLACE "-[^-]*$" "" upstream "${version}")
  set(${prefix}_VERSION ${version} PARENT_SCOPE)
  set(${prefix}_UPSTREAM ${upstream} PARENT_SCOPE)
  set(${prefix}_DATE ${date} PARENT_SCOPE)
  set(${prefix}_ITEMS_XML "${xml}" PARENT_SCOPE)
endfunction()
