# NEWS holds one entry a release, newest first, and everything that names a release is made
# from it: the project's version, the manual pages' date, the AppStream <release> entries and
# the packages' changelogs (debian/changelog through scripts/changelog). A release is one new
# entry at the top:
#
#   zgr 1.2.3 (2027-01-31)
#
#     * What changed, in changelog form: two spaces and an asterisk, continuation lines
#       indented four spaces, at most 80 characters a line.
#
# Usable from a project and from a cmake -P script alike.

# Semicolons would split CMake lists: inside the functions they travel as this character.
string(ASCII 31 _zgr_news_semicolon)

# zgr_read_news(FILE): sets ZGR_NEWS_VERSIONS (newest first) and for each version V
# ZGR_NEWS_DATE_<V> (YYYY-MM-DD) and ZGR_NEWS_ITEMS_<V> (its lines). A malformed file, or
# versions or dates out of order, stop the configuration.
function(zgr_read_news file)
  file(READ "${file}" text)
  string(REPLACE ";" "${_zgr_news_semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(versions "")
  set(version "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(LENGTH "${line}" length)
    if(length GREATER 80)
      message(FATAL_ERROR "${file}:${number}: longer than 80 characters")
    endif()
    if(line MATCHES "^zgr ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9])\\)$")
      set(previous "${version}")
      set(version ${CMAKE_MATCH_1})
      set(date_${version} ${CMAKE_MATCH_2})
      if(previous AND NOT (version VERSION_LESS previous AND
                           date_${version} STRLESS_EQUAL date_${previous}))
        message(FATAL_ERROR "${file}:${number}: ${version} is not older than ${previous}")
      endif()
      list(APPEND versions ${version})
      set(items_${version} "")
    elseif(line MATCHES "^  \\* [^ ]" OR (line MATCHES "^    [^ ]" AND items_${version}))
      if(NOT version)
        message(FATAL_ERROR "${file}:${number}: an item before the first version line")
      endif()
      list(APPEND items_${version} "${line}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${file}:${number}: neither a version line nor an item: ${line}")
    endif()
  endforeach()
  if(NOT versions)
    message(FATAL_ERROR "${file}: no version")
  endif()
  foreach(version IN LISTS versions)
    if(NOT items_${version})
      message(FATAL_ERROR "${file}: ${version} has no item")
    endif()
    set(ZGR_NEWS_DATE_${version} ${date_${version}} PARENT_SCOPE)
    set(ZGR_NEWS_ITEMS_${version} "${items_${version}}" PARENT_SCOPE)
  endforeach()
  set(ZGR_NEWS_VERSIONS ${versions} PARENT_SCOPE)
endfunction()

# zgr_news_epoch(OUT DATE): seconds from 1970 to the start (UTC) of DATE (YYYY-MM-DD): never
# later than a build made on that day, so that the build's file times are clamped to it.
function(zgr_news_epoch out date)
  string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" _ "${date}")
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  # Days from the civil date, counting years from March so that the leap day comes last.
  if(m GREATER 2)
    math(EXPR shifted "${m} - 3")
  else()
    math(EXPR y "${y} - 1")
    math(EXPR shifted "${m} + 9")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${d} - 1")
  math(EXPR days "${era} * 146097 + ${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy} - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# zgr_news_rfc2822(OUT DATE): the start of DATE (UTC) as a changelog's trailer writes it.
function(zgr_news_rfc2822 out date)
  zgr_news_epoch(seconds "${date}")
  math(EXPR weekday "(${seconds} / 86400 + 4) % 7")  # 1970-01-01 was a Thursday
  set(day_names Sun Mon Tue Wed Thu Fri Sat)
  list(GET day_names ${weekday} day_name)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${date}")
  math(EXPR month "${CMAKE_MATCH_2} - 1")
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET month_names ${month} month_name)
  set(${out} "${day_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000"
      PARENT_SCOPE)
endfunction()

# zgr_news_changelog(OUT PACKAGE REVISION MAINTAINER): the Debian changelog of PACKAGE, one
# entry a release; the newest gets Debian revision REVISION, the older ones 1.
function(zgr_news_changelog out package revision maintainer)
  set(text "")
  set(revision_now ${revision})
  foreach(version IN LISTS ZGR_NEWS_VERSIONS)
    zgr_news_rfc2822(when ${ZGR_NEWS_DATE_${version}})
    if(text)
      string(APPEND text "\n")
    endif()
    string(APPEND text "${package} (${version}-${revision_now}) unstable; urgency=medium\n\n")
    foreach(line IN LISTS ZGR_NEWS_ITEMS_${version})
      string(APPEND text "${line}\n")
    endforeach()
    string(APPEND text "\n -- ${maintainer}  ${when}\n")
    set(revision_now 1)
  endforeach()
  string(REPLACE "${_zgr_news_semicolon}" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zgr_news_releases(OUT INDENT): the AppStream <release> elements, newest first.
function(zgr_news_releases out indent)
  set(lines "")
  foreach(version IN LISTS ZGR_NEWS_VERSIONS)
    list(APPEND lines "${indent}<release version=\"${version}\" date=\"${ZGR_NEWS_DATE_${version}}\"/>")
  endforeach()
  list(JOIN lines "\n" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The maintainer the changelogs are signed by unless the build names another.
set(ZGR_NEWS_MAINTAINER "zgr developers <zgr@example.org>")
