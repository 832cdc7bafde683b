#include "run_and_report.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "core/editor.h"
#include "cp866.h"
#include "files/error_handler.h"
#include "runtime/runtime.h"

namespace zgr {
namespace {

void print_as_is(std::FILE* to, const std::string& utf8) {
  std::fputs(utf8.c_str(), to);
}

}  // namespace

int run_and_report(rt::Backend& backend, const std::function<void(rt::Runtime&, Editor&)>& prepare,
                   ReportPrint print) {
  if (!print) print = print_as_is;
  try {
    // The runtime and the editor are large (five screen banks and scratch images): keep them
    // off the stack.
    auto runtime = std::make_unique<rt::Runtime>(backend);
    auto editor = std::make_unique<Editor>(*runtime);
    if (prepare) prepare(*runtime, *editor);
    editor->run();
  } catch (const rt::ProgramEnd& end) {
    return end.exit_code;
  } catch (const rt::FatalFailure& failure) {
    // A failure inside the error handler itself: the runtime's own final report.
    const std::string message = cp866::to_utf8(error_message(failure.number));
    print(stderr, "zgr: сбой " + std::to_string(failure.number) + " («" + message +
                      "») при выводе сообщения о сбое; редактор остановлен\n");
    return 1;
  } catch (const std::bad_alloc&) {
    print(stderr, "zgr: не хватает памяти; редактор остановлен\n");
    return 1;
  } catch (const std::exception& e) {
    print(stderr, std::string("zgr: внутренняя ошибка (") + e.what() + "); редактор остановлен\n");
    return 1;
  }
  return 0;
}

}  // namespace zgr
