/*
 * Maps errno values to Russian phrases through one switch, with a fallback that keeps unlisted
 * errors identifiable.
 */
#include "system_errors.h"

#include <cerrno>
#include <cstring>

namespace cli {

std::string system_error_text(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла";
    case ENOTDIR:
      return "часть пути\u00A0— не каталог";
    // Both kinds of refusal, by file permissions or by a forbidden operation, read the same to the
    // user.
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это каталог";
    case ENOSPC:
      return "диск заполнен";
    case EDQUOT:
      return "превышена дисковая квота";
    case EROFS:
      return "файловая система только для чтения";
    case EIO:
      return "ошибка ввода-вывода";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case ELOOP:
      return "слишком много символических ссылок";
    case EBUSY:
      return "файл занят";
    case EPIPE:
      return "канал закрыт с другого конца";
    case ENOMEM:
      return "не хватает памяти";
    default:
      // strerrorname_np returns null for a number it does not know; the number itself is then
      // shown, as in «ошибка системы 9999».
      if (const char* name = strerrorname_np(error)) return std::string("ошибка системы ") + name;
      return "ошибка системы " + std::to_string(error);
  }
}

}  // namespace cli
