// What the window says of a run to several converters, in English and in Russian.
#include "converters_run_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_russian.h"

namespace {

// Builds one converter's result with a count of 12 files at a fixed place. A failure text is set
// only when failed_in names a file, and it is the text the summary box quotes.
ConverterRunResult Result(const char* serial, size_t sent, const char* stopped_in = "", const char* failed_in = "") {
  ConverterRunResult result;
  result.serial = serial;
  result.place = "bus 1, address 7";
  result.files.count = 12;
  result.files.sent = sent;
  result.files.stopped_in = stopped_in;
  result.files.failed_in = failed_in;
  if (*failed_in) result.files.failure = "FT_Write - General IO Error...\nThe file was not sent completely.";
  return result;
}

// The status area's line at the end and the box of what failed where; a serial number and a
// file name from outside come escaped.
TEST(ConvertersRunTexts, WhatBecameOfTheRun) {
  // a sent all 12 files and c stopped in track06.mp3 after 5. hostile has an escape sequence in
  // its serial number and a newline in the failed file's name, and the expected texts show both
  // escaped.
  const ConverterRunResult a = Result("A5XK3RJT", 12), c = Result("FTB00X7Q", 5, "track06.mp3");
  const ConverterRunResult hostile = Result("B7\x1b[2J", 3, "", "track\n04.mp3");
  ConverterRunResult warned = a;
  warned.warnings = {"The file was sent, but it could not be closed."};
  struct Case {
    const char* what;
    std::vector<ConverterRunResult> results;
    std::string status;
    std::string russian;
    std::string box;
  };
  const Case cases[] = {
      {"all sent", {a, a, a}, "3 converters: 12 of 12 files sent to each, 48.1 MiB in 9:05",
       "Преобразователи (3): на каждый передано файлов: 12 из 12, 48,1 МиБ за 9:05", ""},
      {"one failed, one stopped", {a, hostile, c},
       "3 converters: every file sent to 1 of them; failed: B7\\x1b[2J; stopped: FTB00X7Q",
       "Преобразователи (3): все файлы переданы на 1 из них; ошибка: B7\\x1b[2J; остановлены: FTB00X7Q",
       "Sending failed on 1 of 3 converters:\n\nB7\\x1b[2J, bus 1, address 7: track\\x0a04.mp3 failed:\n"
       "FT_Write - General IO Error...\nThe file was not sent completely."},
      {"all stopped", {c, c}, "2 converters: stopped: FTB00X7Q, FTB00X7Q",
       "Преобразователи (2): остановлены: FTB00X7Q, FTB00X7Q", ""},
      {"sent with a warning", {a, warned}, "2 converters: 12 of 12 files sent to each, 48.1 MiB in 9:05",
       "Преобразователи (2): на каждый передано файлов: 12 из 12, 48,1 МиБ за 9:05",
       "Every file was sent, but not everything went well:\n\nA5XK3RJT, bus 1, address 7:\n"
       "The file was sent, but it could not be closed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The status line gets 50436000 bytes and 545 seconds: 50436000 / 1048576 is about 48.1 MiB,
    // and 545 s is 9:05. Only the all-sent lines show these figures.
    EXPECT_EQ(ConvertersResultText(c.results, 50436000, 545), c.status);
    EXPECT_EQ(ConvertersSummaryBoxText(c.results), c.box);
    const InRussian russian;
    EXPECT_EQ(ConvertersResultText(c.results, 50436000, 545), c.russian);
  }
}

TEST(ConvertersRunTexts, WhichFileARowIsAt) {
  EXPECT_EQ(RunRowFileText(2, 12, "track02.mp3"), "2 of 12: track02.mp3");
  // With a single file the "1 of 1" count is left out, and only the escaped name remains.
  EXPECT_EQ(RunRowFileText(1, 1, "track\n01.mp3"), "track\\x0a01.mp3");
  const InRussian russian;
  EXPECT_EQ(RunRowFileText(2, 12, "track02.mp3"), "2 из 12: track02.mp3");
  // The number of converters goes in parentheses after the words in Russian, as in the status
  // lines above.
  EXPECT_EQ(ConvertersSendingText(3), "Передача на преобразователи (3)");
}

}  // namespace
