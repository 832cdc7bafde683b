// zgr -- the picture editor in a desktop window. Without arguments it reads its two data files
// and runs until Ctrl+Q, "Выход" or the window's close; --help and --version answer and exit.
#include <cstdio>
#include <memory>
#include <string>

#include "locale_text.h"
#include "program_arguments.h"
#include "run_and_report.h"
#include "runtime/window/open_window.h"
#include "runtime/window/stop_signals.h"
#include "settings.h"

namespace {

constexpr const char* kUsage =
    "Использование: zgr [--help | --version]\n"
    "Редактор картинок 320×200 в четырёх цветах с управлением от клавиатуры. Без параметров\n"
    "открывает окно; картинки записываются в текущий каталог и считываются из него.\n"
    "\n"
    "Главные клавиши:\n"
    "  Esc           показать или убрать меню\n"
    "  Enter         в меню: выполнить пункт; на картинке: поднять или опустить перо\n"
    "  стрелки       курсор (в меню: выбор пункта)\n"
    "  Ctrl, Alt     выбор цвета, выбор шага\n"
    "  F1–F5         пять картинок в памяти\n"
    "  Ctrl+Z        отменить последнее изменение картинки (на картинке и в меню)\n"
    "  Ctrl+Y        вернуть отменённое (или Ctrl+Shift+Z)\n"
    "  F11           во весь экран и обратно\n"
    "  F12           показать или убрать строку состояния и рамку вокруг курсора\n"
    "  Ctrl+Q        выход без вопросов\n"
    "Закрытие окна, когда картинки изменены и не записаны, спрашивает, выйти ли.\n"
    "Остальное\u00A0— в пункте меню «Помощь».\n"
    "\n"
    "Параметры:\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n";

constexpr const char* kPictureArgument = "картинку открывает пункт меню «Считывание»";

}  // namespace

int main(int argc, char** argv) {
  if (const int code =
          cli::answer_arguments(argc, argv, {"zgr", ZGR_VERSION, kUsage, kPictureArgument});
      code >= 0)
    return code;

  // The status line's choice (F12) is kept between runs.
  const std::string settings_file = zgr::settings_path();
  std::string problem;
  zgr::Settings settings = zgr::read_settings(settings_file, problem);
  if (!problem.empty())
    cli::print_in_locale(
        stderr, "zgr: файл настроек не взят: " + problem + "; строка состояния показана\n");
  zgr::rt::WindowOptions options;
  options.status_line = true;
  options.status_line_shown = settings.status_line;
  options.status_line_switched = [&](bool shown) {
    settings.status_line = shown;
    if (settings_file.empty()) return;
    if (!zgr::write_settings(settings_file, settings, problem))
      cli::print_in_locale(stderr, "zgr: " + problem + "\n");
  };

  std::string error;
  std::unique_ptr<zgr::rt::Backend> window = zgr::rt::open_window(error, options);
  if (!window) {
    cli::print_in_locale(stderr, "zgr: не удаётся открыть окно: " + error + "\n");
    return 1;
  }
  zgr::rt::note_stop_signals();
  const int status = zgr::run_and_report(*window, {}, cli::print_in_locale);
  // A program ended by SIGINT or SIGTERM dies of it, once its window is closed.
  window.reset();
  zgr::rt::die_of_stop_signal();
  return status;
}
