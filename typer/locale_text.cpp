/*
 * Turns the program's UTF-8 messages into the character set of the current locale through iconv,
 * and print sends the result to a stream. Both charset queries read the locale in force at the
 * call, so setlocale must have run first.
 */
#include "locale_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace typer {

bool locale_is_utf8() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::string in_locale_charset(const std::string& utf8) {
  if (locale_is_utf8()) return utf8;
  const char* charset = nl_langinfo(CODESET);
  iconv_t cd = iconv_open((std::string(charset) + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, to);
    // E2BIG only means a full buffer, so the loop carries on. Other errors cost one "?" per
    // character: the three bytes of "—" give one mark.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {  // not convertible: skip it
      out += '?';
      ++in;
      --in_left;
      while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) ++in, --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

void print(std::FILE* to, const std::string& utf8) {
  std::fputs(in_locale_charset(utf8).c_str(), to);
}

}  // namespace typer
