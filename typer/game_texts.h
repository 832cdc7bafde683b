// game_texts.h -- every fixed text of the game, turned into CP866 while compiling. The texts of
// one place are padded to one width, so that each covers the one shown before it. Used by the
// game loop, the screen and the best-results table.
#pragma once

#include "cp866.h"

namespace typer::texts {

// The message line under the playing field (24 cells).
inline constexpr cp866::Text kPressAnyKey{"Нажмите любую клавишу..."};
inline constexpr cp866::Text kSwitchToRussian{"Переключитесь на русский"};
inline constexpr cp866::Text kSwitchToLatin{" Переключитесь на латин."};
inline constexpr cp866::Text kPaused{"         Пауза          "};
inline constexpr cp866::Text kExitQuestion{"  Выход (Y-да/N-нет) ?  "};
inline constexpr cp866::Text kGameOver{"     Игра окончена      "};
inline constexpr cp866::Text kNamePrompt{" Ваше имя ?             "};
static_assert(kPressAnyKey.size == 24 && kSwitchToRussian.size == 24 && kSwitchToLatin.size == 24 &&
              kPaused.size == 24 && kExitQuestion.size == 24 && kGameOver.size == 24 &&
              kNamePrompt.size == 24);

inline constexpr cp866::Text kAuthorLine{"Автор:Зантор"};
static_assert(kAuthorLine.size == 12);

// The side panel: titles, the letter-set bar and the key help (26 cells), the set's name (9).
inline constexpr cp866::Text kScoreTitle{" Очки: "};
inline constexpr cp866::Text kBestTitle{" Лучшие результаты: "};
inline constexpr cp866::Text kSetTitle{" Шрифт: "};
inline constexpr cp866::Text kKeysTitle{" Клавиши: "};
inline constexpr cp866::Text kSetBar{"         ........         "};
inline constexpr cp866::Text kKeyTab{"  <Tab>   - Рус/Лат       "};
inline constexpr cp866::Text kKeyEnter{"  <Enter> - Звук          "};
inline constexpr cp866::Text kKeySpace{"  <Space> - Пауза         "};
inline constexpr cp866::Text kKeyEsc{"  <Esc>   - Выход         "};
inline constexpr cp866::Text kRussian{" Русский "};
inline constexpr cp866::Text kLatin{"Латинский"};
static_assert(kSetBar.size == 26 && kKeyTab.size == 26 && kKeyEnter.size == 26 &&
              kKeySpace.size == 26 && kKeyEsc.size == 26);
static_assert(kRussian.size == 9 && kLatin.size == 9);

}  // namespace typer::texts
