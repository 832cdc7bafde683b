# Writes the changelog of the source package zgr (debian/changelog) from NEWS:
#   cmake -DOUT=FILE -P cmake/DebianChangelog.cmake
# scripts/changelog runs it after a new NEWS entry; the news-changelog test fails while
# debian/changelog is behind NEWS.
include(${CMAKE_CURRENT_LIST_DIR}/News.cmake)
zgr_read_news(${CMAKE_CURRENT_LIST_DIR}/../NEWS)
zgr_news_changelog(text zgr 1 "${ZGR_NEWS_MAINTAINER}")
file(WRITE "${OUT}" "${text}")
