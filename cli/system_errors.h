// system_errors.h -- the system's errors (errno values) in the user's words, for the messages of
// zgr-convert and of the command line: the C library's own texts are English.
#pragma once

#include <string>

namespace cli {

// «нет доступа», «диск заполнен», …; an error without words of its own by its name
// («ошибка системы EXDEV»), which can be looked up.
std::string system_error_text(int error);

}  // namespace cli
