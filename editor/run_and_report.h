// run_and_report.h -- the top of the editor program, the desktop's and the browser's alike: runs
// the editor on a back end until it ends and says on stderr why when it ended badly. Used by
// editor/main.cpp and web/editor/main.cpp.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "runtime/backend.h"

namespace zgr {

class Editor;
namespace rt {
class Runtime;
}

// Makes the runtime and the editor on `backend` (off the stack: they are large), shows them to
// `prepare` before the editor starts, and runs it. Returns the status the editor ended with, or
// 1 after a one-line report on stderr when it could not go on, written by `print` (UTF-8 as it
// is when none is given; the desktop's converts it to the locale's character set).
using ReportPrint = void (*)(std::FILE* to, const std::string& utf8);
int run_and_report(rt::Backend& backend,
                   const std::function<void(rt::Runtime&, Editor&)>& prepare = {},
                   ReportPrint print = nullptr);

}  // namespace zgr
