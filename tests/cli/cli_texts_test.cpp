// What every program says alike: numbers and their nouns in Russian, the system's errors in
// Russian words, and the refusals of the command line (an unknown option, a word where the
// program takes none).
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "program_arguments.h"
#include "russian_numbers.h"
#include "system_errors.h"

namespace cli {
namespace {

constexpr const char* kNb = "\u00A0";    // before the noun
constexpr const char* kThin = "\u202F";  // between groups of digits

TEST(RussianNumbers, TheNounTakesTheFormItsNumberAsks) {
  const Forms files{"файл", "файла", "файлов"};
  const struct {
    std::uint64_t n;
    const char* form;
  } cases[] = {
      {0, "файлов"},    {1, "файл"},       {2, "файла"},    {4, "файла"},    {5, "файлов"},
      {11, "файлов"},   {12, "файлов"},    {14, "файлов"},  {21, "файл"},    {22, "файла"},
      {25, "файлов"},   {101, "файл"},     {111, "файлов"}, {112, "файлов"}, {1001, "файл"},
      {70002, "файла"}, {65535, "файлов"},
  };
  for (const auto& c : cases) EXPECT_STREQ(form_for(c.n, files), c.form) << c.n;
}

TEST(RussianNumbers, BigNumbersAreGroupedByThreeWithNoBreakSpaces) {
  const struct {
    std::uint64_t n;
    std::string text;
  } cases[] = {
      {0, "0"},
      {4096, "4096"},  // four digits stay together
      {16392, std::string("16") + kThin + "392"},
      {100000, std::string("100") + kThin + "000"},
      {4194304, std::string("4") + kThin + "194" + kThin + "304"},
  };
  for (const auto& c : cases) EXPECT_EQ(grouped(c.n), c.text) << c.n;
  EXPECT_EQ(counted(70002, kBytes), std::string("70") + kThin + "002" + kNb + "байта");
  EXPECT_EQ(counted(1, kBytes), std::string("1") + kNb + "байт");
}

// The C library's texts are English: every error is told in Russian words or by its name.
TEST(SystemErrors, NoneIsToldInTheCLibrarysEnglish) {
  for (int error = 1; error < 134; ++error) {
    const std::string text = system_error_text(error);
    int lower_run = 0;
    for (char c : text) {
      lower_run = (c >= 'a' && c <= 'z') ? lower_run + 1 : 0;
      ASSERT_LT(lower_run, 3) << error << ": " << text;
    }
  }
  EXPECT_EQ(system_error_text(ENOSPC), "диск заполнен");
  EXPECT_EQ(system_error_text(EXDEV), "ошибка системы EXDEV");
}

std::string g_said;
void say(std::FILE* to, const std::string& utf8) {
  g_said += (to == stderr ? "err: " : "out: ") + utf8;
}

// Each case: the arguments after the program's name, the hint for an extra word, and what is
// said on standard error before «Подробнее: …».
TEST(ProgramArguments, RefusalsNameTheWordAndWhyItIsRefused) {
  const char* kHint = "картинку открывает пункт меню «Считывание»";
  const struct {
    std::vector<std::string> args;
    const char* hint;
    std::string said;
  } cases[] = {
      {{"-h"}, kHint, "неизвестный параметр «-h»"},
      {{"--help", "--more"}, kHint, "неизвестный параметр «--more»"},
      {{"pic.zgr"}, kHint, "лишний аргумент «pic.zgr»: картинку открывает пункт меню «Считывание»"},
      {{"--version", "pic.zgr"},
       kHint,
       "лишний аргумент «pic.zgr»: картинку открывает пункт меню «Считывание»"},
      {{"-"}, nullptr, "лишний аргумент «-»"},
      {{""}, nullptr, "лишний аргумент «»"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words{"prog"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    g_said.clear();
    const Program program{"prog", "1", "usage\n", c.hint};
    EXPECT_EQ(answer_arguments(static_cast<int>(argv.size()), argv.data(), program, say), 2);
    EXPECT_EQ(g_said, "err: prog: " + c.said + "\nПодробнее: prog --help\n");
  }
}

}  // namespace
}  // namespace cli
