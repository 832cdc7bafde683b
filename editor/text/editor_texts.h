// editor_texts.h -- every fixed text the editor draws with its font, in UTF-8 (converted to
// CP866 where drawn). The editor, the glyph sheet and the font-data tests share this one list.
#pragma once

#include <array>
#include <string_view>

namespace zgr::texts {

inline constexpr std::array<std::string_view, 7> kMenuNames = {
    "Запись", "Считывание", "Очистка", "Краски", "Текст", "Помощь", "Выход"};
inline constexpr std::array<std::string_view, 7> kPaintNames = {
    "Черный", "Голубой", "Красный", "Белый", "Красно-синий", "Красно-белый", "Граница"};

inline constexpr std::string_view kYesNo = "(Y/N)?";
inline constexpr std::string_view kColourQuestion = "Цвет (1-4):";
inline constexpr std::string_view kStepQuestion = "Шаг (1-9):";
inline constexpr std::string_view kLabelColon = ":";
inline constexpr std::string_view kCaret = "_";
inline constexpr std::string_view kErrorSuffix = ".Нажмите ESC";
inline constexpr std::string_view kCreditLine = "Графический редактор ZGR";

inline constexpr std::array<std::string_view, 12> kErrorMessages = {"Файл не найден",
                                                                    "Ошибка ввода-вывода",
                                                                    "Диск заполнен",
                                                                    "Конец файла",
                                                                    "Неправильное имя файла",
                                                                    "Слишком много файлов",
                                                                    "Диск защищен",
                                                                    "Диск не готов",
                                                                    "Ошибка на диске",
                                                                    "Имя файла ошибочно",
                                                                    "Подоглавление не найдено",
                                                                    "Неизвестная ошибка"};

// The status line under the picture (outside display memory): the mode, the pen, the step, the
// bank, and the mark of a picture not saved since it changed.
inline constexpr std::array<std::string_view, 5> kStatusModes = {"меню", "рисование", "текст",
                                                                 "блок", "окружность"};
inline constexpr std::string_view kStatusPenUp = "перо поднято";
inline constexpr std::string_view kStatusPenDown = "перо опущено";
inline constexpr std::string_view kStatusStep = "шаг";
inline constexpr std::string_view kStatusBank = "картинка F";
inline constexpr std::string_view kStatusUnsaved = "не записана";

// The help page; "/" parts a line into its left and right columns, and "/" alone ends the text.
inline constexpr std::array<std::string_view, 16> kHelpLines = {
    "F1-F5 - экраны/B,ENTER - взять блок",
    "SPACE - линии/O - наложить",
    "ENTER - след/P - вставить",
    "CTRL - цвет/R - вставить инверсный блок",
    "ALT - шаг/A - наложить на изображение",
    "P - краска/X - наложить инверсный блок",
    "C - окружность/V - вертикальное отражение",
    "X - повторить окружность/H - горизонтальное отражение",
    "",
    "",
    "",
    "",
    "",
    "",
    "                      Нажмите ESC для выхода",
    "/"};

}  // namespace zgr::texts
