#include "locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>

namespace cli {
namespace {

// The user's LC_CTYPE and its character set, looked up once. The locale object stays for the
// program's life: iconv's transliteration reads its tables.
struct UserCharset {
  locale_t locale = nullptr;
  std::string name = "UTF-8";
};

const UserCharset& user_charset() {
  static const UserCharset charset = [] {
    UserCharset c;
    c.locale = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (c.locale == nullptr) return c;
    const std::string name = nl_langinfo_l(CODESET, c.locale);
    if (name != "ANSI_X3.4-1968" && !name.empty()) c.name = name;
    return c;
  }();
  return charset;
}

// What iconv cannot convert comes out as "?": a whole UTF-8 sequence, or one byte of any other
// character set.
std::string convert(iconv_t cd, const std::string& text, bool from_utf8) {
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, to);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {  // not convertible: skip it
      out += '?';
      ++in;
      --in_left;
      while (from_utf8 && in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80)
        ++in, --in_left;
    }
  }
  return out;
}

}  // namespace

bool locale_is_utf8() {
  const std::string& name = user_charset().name;
  return name == "UTF-8" || name == "utf8";
}

std::string in_locale_charset(const std::string& utf8) {
  if (locale_is_utf8()) return utf8;
  const UserCharset& charset = user_charset();
  iconv_t cd = iconv_open((charset.name + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  // Transliteration follows the tables of the thread's locale: the user's, for this call.
  const locale_t previous = uselocale(charset.locale);
  std::string out = convert(cd, utf8, true);
  uselocale(previous);
  iconv_close(cd);
  return out;
}

std::string from_locale_charset(const std::string& text) {
  if (locale_is_utf8()) return text;
  iconv_t cd = iconv_open("UTF-8", user_charset().name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out = convert(cd, text, false);
  iconv_close(cd);
  return out;
}

void print_in_locale(std::FILE* to, const std::string& utf8) {
  std::fputs(in_locale_charset(utf8).c_str(), to);
}

}  // namespace cli
