# The game's portable sources, one list for the desktop build (typer/, typer/console/) and the
# browser build (web/CMakeLists.txt): the text console without its back ends, and the game.
set(TYPER_CONSOLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/console/text_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console/console.cpp)
set(TYPER_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/best_results.cpp
  ${CMAKE_CURRENT_LIST_DIR}/letters.cpp)
