// zgr -- the picture editor in a desktop window. Without arguments it reads its two data files
// and runs until Ctrl+Q, "Выход" or the window's close; --help and --version answer and exit.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "core/editor.h"
#include "cp866.h"
#include "files/error_handler.h"
#include "program_arguments.h"
#include "runtime/runtime.h"
#include "runtime/window/open_window.h"

namespace {

constexpr const char* kUsage =
    "Использование: zgr [--help | --version]\n"
    "Редактор картинок 320×200 в четыре цвета, управляемый с клавиатуры. Без параметров\n"
    "открывает окно; картинки записываются в текущий каталог и читаются из него.\n"
    "\n"
    "Главные клавиши:\n"
    "  Esc           меню или картинка\n"
    "  Enter         в меню: выполнить пункт; на картинке: поднять или опустить перо\n"
    "  стрелки       курсор (в меню: выбор пункта)\n"
    "  Ctrl, Alt     выбор цвета, выбор шага\n"
    "  F1…F5         пять картинок в памяти\n"
    "  F11           во весь экран и обратно\n"
    "  Ctrl+Q        выход\n"
    "Остальное — в пункте меню «Помощь».\n"
    "\n"
    "Параметры:\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int code = cli::answer_arguments(argc, argv, {"zgr", ZGR_VERSION, kUsage}); code >= 0)
    return code;

  std::string error;
  std::unique_ptr<zgr::rt::Backend> window = zgr::rt::open_window(error);
  if (!window) {
    std::fprintf(stderr, "zgr: не удаётся открыть окно: %s\n", error.c_str());
    return 1;
  }
  try {
    // The runtime and the editor are large (five screen banks and scratch images): keep them
    // off the stack.
    auto runtime = std::make_unique<zgr::rt::Runtime>(*window);
    auto editor = std::make_unique<zgr::Editor>(*runtime);
    editor->run();
  } catch (const zgr::rt::ProgramEnd& end) {
    return end.exit_code;
  } catch (const zgr::rt::FatalFailure& failure) {
    // A failure inside the error handler itself: the runtime's own final report.
    const std::string message = cp866::to_utf8(zgr::error_message(failure.number));
    std::fprintf(stderr, "zgr: сбой %d («%s») при выводе сообщения о сбое; редактор остановлен\n",
                 failure.number, message.c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fputs("zgr: не хватает памяти; редактор остановлен\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zgr: внутренняя ошибка (%s); редактор остановлен\n", e.what());
    return 1;
  }
  return 0;
}
