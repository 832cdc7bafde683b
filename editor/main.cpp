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
    "  F11           во весь экран и обратно\n"
    "  Ctrl+Q        выход\n"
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

  std::string error;
  std::unique_ptr<zgr::rt::Backend> window = zgr::rt::open_window(error);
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
