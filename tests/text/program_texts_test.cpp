// The status area's texts and the progress figures, without a toolkit.
#include "status_area_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "error_hints.h"
#include "name_preview.h"
#include "progress_text.h"
#include "russian_texts.h"
#include "translation.h"
#include "unicode_text.h"
#include "windows_1251.h"

namespace {

// A translation with the entries that change numbers' punctuation, as the Russian one does.
class Translated {
 public:
  // Installs a translation that looks up "source|disambiguation" in the given map and falls back
  // to the source text. This lets a test supply just the few entries it needs. The destructor
  // removes the translation again.
  explicit Translated(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {
    SetTranslation([this](const char*, const char* source, const char* disambiguation) {
      // A null disambiguation gives an empty part, so "%1 left|" is the key for an entry without
      // one.
      const auto found = entries_.find(std::string(source) + "|" + (disambiguation ? disambiguation : ""));
      return found != entries_.end() ? found->second : std::string(source);
    });
  }
  ~Translated() { SetTranslation(nullptr); }

 private:
  std::map<std::string, std::string> entries_;
};

// As the cases show, the last four characters of a name never reach the device, and a dot left in
// the rest becomes a space. The result is cut or padded with spaces to 8 characters, and a
// character the device cannot show becomes "?". For example, "Hello" keeps only "H" followed by
// seven spaces.
TEST(NamePreview, WhatTheDeviceWillShowAndWhatWasLost) {
  struct Case {
    std::u16string name;
    const char* text;
  };
  const Case cases[] = {
      {u"track01.mp3", "Name on the device: «track01 »"},
      {u"my.song.mp3", "Name on the device: «my song »"},
      {u"12345678.mp3", "Name on the device: «12345678»"},
      {u"Песня длинная.mp3", "Name on the device: «Песня дл» (cut to 8 characters)"},
      {u"Hello", "Name on the device: «H       » («ello» at the end is dropped)"},
      {u"song.flac", "Name on the device: «song    » («flac» at the end is dropped)"},
      {u"abc", "Name on the device: «        » (nothing of the name is left: its last four characters never reach the "
               "device)"},
      {u"....mp3", "Name on the device: «        » (nothing of the name is left: its last four characters never reach "
                   "the device)"},
      {u"Café ☺ and more.mp3",
       "Name on the device: «Caf? ? a» (cut to 8 characters; «?» for characters the device cannot show)"},
      {u"\U0001F600ab.mp3", "Name on the device: «?ab     » («?» for characters the device cannot show)"},
      {u"why?.mp3", "Name on the device: «why?    »"},  // a question mark of its own
      {u"", "Type a name or choose a file: with the name field empty, Transmit does nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The note in parentheses names each loss: a cut to 8, the dropped last four characters, or
    // replaced characters. An empty name gives a hint instead of a preview.
    EXPECT_EQ(NamePreviewText(PreviewName(c.name)), c.text);
  }
}

// Every byte that stands for a character comes back as the character the conversion maps to it.
TEST(NamePreview, Windows1251BytesBackToText) {
  // Each byte from 0x20 to 0xFF, except 0x7F, is turned into text and back, and must come back as
  // the same single byte.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F || byte == 0x98) continue;
    const std::string text = FromWindows1251(static_cast<uint8_t>(byte));
    SCOPED_TRACE(byte);
    EXPECT_EQ(ToWindows1251(Utf8ToUtf16(text)), std::string(1, static_cast<char>(byte)));
  }
  // 0x98 and a tab become U+FFFD, the replacement character.
  EXPECT_EQ(FromWindows1251(0x98), "\uFFFD");
  EXPECT_EQ(FromWindows1251('\t'), "\uFFFD");
}

// First case: 1 MiB of 4 MiB is 25%. 1048576 bytes in 10 s is 102.4 KiB/s, and the 3 MiB left take
// 30 s at that rate. In the last case, 4000 B is shown as 3.9 KiB, but a rate under 1 KiB/s stays
// in B/s.
TEST(ProgressText, FiguresElapsedAndTheLanguagesPunctuation) {
  struct Case {
    uint64_t sent, total;
    double seconds;
    const char* english;
    const char* translated;
  };
  const Case cases[] = {
      {1 << 20, 4 << 20, 10.0, " 25%  1.0 of 4.0 MiB  102.4 KiB/s  0:30 left", " 25%  1,0 из 4,0 МиБ  102,4 КиБ/с  осталось 0:30"},
      {4 << 20, 4 << 20, 45.5, "100%  4.0 of 4.0 MiB  90.0 KiB/s  0:00 left", "100%  4,0 из 4,0 МиБ  90,0 КиБ/с  осталось 0:00"},
      {300, 300, 0.01, "100%  300 of 300 B", "100%  300 из 300 Б"},  // too quick for a rate
      {0, 0, 0.5, "100%  0 of 0 B", "100%  0 из 0 Б"},
      {2000, 4000, 2.0, " 50%  2.0 of 3.9 KiB  1000 B/s  0:02 left", " 50%  2,0 из 3,9 КиБ  1000 Б/с  осталось 0:02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(progress_text::Figures(c.sent, c.total, c.seconds), c.english);
    // The map holds only the entries Figures looks up. The decimal entry turns 1.0 into 1,0, and
    // the unit and "left" entries move the words around the numbers.
    const Translated russian(std::map<std::string, std::string>{{"%1.%2|a number with one decimal", "%1,%2"},
                              {",|thousands separator", "\u00A0"},
                              {"%1 of %2 MiB|", "%1 из %2 МиБ"},
                              {"%1 of %2 KiB|", "%1 из %2 КиБ"},
                              {"%1 of %2 B|", "%1 из %2 Б"},
                              {"%1 KiB/s|", "%1 КиБ/с"},
                              {"%1 B/s|", "%1 Б/с"},
                              {"%1 left|", "осталось %1"}});
    EXPECT_EQ(progress_text::Figures(c.sent, c.total, c.seconds), c.translated);
  }
  // Under a minute, Elapsed gives tenths of a second. From 60 s it gives minutes and seconds, and
  // from an hour hours as well: 3725 s is 1:02:05.
  const std::tuple<double, const char*> elapsed[] = {{6.66, "6.7 s"}, {0.04, "0.0 s"}, {59.94, "59.9 s"},
                                                     {75, "1:15"},    {3725, "1:02:05"}};
  for (const auto& [seconds, text] : elapsed) EXPECT_EQ(progress_text::Elapsed(seconds), text);
  // Only the thousands separator is translated here, so 3000000 is grouped by threes with no-break
  // spaces.
  const Translated russian(std::map<std::string, std::string>{{",|thousands separator", "\u00A0"}});
  EXPECT_EQ(progress_text::WithThousands(3000000), "3\u00A0000\u00A0000");
}

TEST(ResultText, HowTheUploadEnded) {
  struct Case {
    TransferOutcome outcome;
    const char* text;
  };
  // ended makes an outcome that reached the data with the field "track01 ". file_error makes one
  // that failed in the file layer, with 65536 of 100000 bytes sent only when the data had started.
  const auto ended = [](TransferResult result, uint64_t sent, uint64_t total, double seconds = 1) {
    TransferOutcome o;
    o.result = result;
    o.field = "track01 ";
    o.sent = sent;
    o.total = total;
    o.data_started = true;
    o.seconds = seconds;
    return o;
  };
  const auto file_error = [](FileErrorKind kind, bool data_started) {
    TransferOutcome o;
    o.file_error = kind;
    o.data_started = data_started;
    o.sent = data_started ? 65536 : 0;
    o.total = data_started ? 100000 : 0;
    return o;
  };
  // Byte counts are grouped by threes with commas. A FileChanged with fewer bytes than the total
  // says the file got shorter, and one with the full total says the bytes may not match.
  // NotStarted gives an empty text.
  const Case cases[] = {
      {ended(TransferResult::Completed, 600000, 600000, 6.7), "Sent «track01 »: 600,000 bytes in 6.7 s"},
      {ended(TransferResult::Completed, 0, 0, 0.2), "Sent «track01 »: 0 bytes in 0.2 s"},
      {ended(TransferResult::Stopped, 393216, 3000000),
       "Stopped after 393,216 of 3,000,000 bytes (the device received an incomplete file)"},
      {ended(TransferResult::Stopped, 0, 3000000),
       "Stopped after 0 of 3,000,000 bytes (the device received an incomplete file)"},
      {ended(TransferResult::FileChanged, 65536, 100000),
       "Cut short after 65,536 of 100,000 bytes: the file got shorter while it was sent (the device received an "
       "incomplete file)"},
      {ended(TransferResult::FileChanged, 100000, 100000),
       "The file changed while it was sent: the 100,000 bytes the device received may not match it (send it again)"},
      {ended(TransferResult::WriteFailed, 32768, 70000),
       "Cut short: the converter failed during the upload (the device received an incomplete file)"},
      {ended(TransferResult::DeviceStalled, 32768, 70000),
       "Cut short: the device stopped taking data (it received an incomplete file)"},
      {ended(TransferResult::DeviceSetupFailed, 0, 0), "Not sent: the converter could not be opened or set up"},
      {ended(TransferResult::FileTooLarge, 0, 0), "Not sent: the file is too large (2 GiB or more)"},
      {ended(TransferResult::NotStarted, 0, 0), ""},
      {file_error(FileErrorKind::NotFound, false), "Not sent: the file was not found"},
      {file_error(FileErrorKind::AccessDenied, false), "Not sent: this user may not read the file"},
      {file_error(FileErrorKind::NotRegularFile, false), "Not sent: it is not a regular file"},
      {file_error(FileErrorKind::Other, true),
       "Cut short after 65,536 of 100,000 bytes: the file could not be read (the device received an incomplete file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ResultText(c.outcome), c.text);
  }
}

// Said as soon as the files are chosen, their names escaped: one by its path and why,
// several by their names, as many as the line holds.
TEST(ChosenFilesProblemText, NamesTheFilesAndWhatIsWrong) {
  // A file with no error kind is one too large to send. In the last case, a newline and bytes
  // outside plain text in the path come out escaped.
  const std::tuple<std::string, std::optional<FileErrorKind>, const char*> table[] = {
      {"/music/missing.mp3", FileErrorKind::NotFound, "\"/music/missing.mp3\" cannot be sent: the file was not found"},
      {"/none/a.mp3", FileErrorKind::FolderNotFound, "\"/none/a.mp3\" cannot be sent: its folder was not found"},
      {"/music", FileErrorKind::NotRegularFile, "\"/music\" cannot be sent: it is not a regular file"},
      {"/music/big.mp3", std::nullopt, "\"/music/big.mp3\" cannot be sent: it is too large (2 GiB or more)"},
      {"a\nb\xE2\x80\xAE\xFF", FileErrorKind::NotFound, "\"a\\x0ab\\u202e\\xff\" cannot be sent: the file was not found"},
  };
  // With one file its path is named, and the count of chosen files does not appear.
  for (const auto& [file, kind, text] : table) EXPECT_EQ(ChosenFilesProblemText({{file, "", kind}}, 3), text);
  // With several files, their short names are listed and the count of chosen files appears, as in
  // "2 of 5".
  EXPECT_EQ(ChosenFilesProblemText({{"/m/a.mp3", "a.mp3", FileErrorKind::NotFound}, {"/m/b\n.mp3", "b\n.mp3", std::nullopt}}, 5),
            "2 of 5 files cannot be sent: a.mp3, b\\x0a.mp3");
  // The second name no longer fits on the line, so an ellipsis stands for it.
  EXPECT_EQ(ChosenFilesProblemText({{"", "a long name of a track.mp3", std::nullopt}, {"", "b.mp3", std::nullopt}}, 2),
            "2 of 2 files cannot be sent: a long name of a track.mp3, …");
}

TEST(PresenceText, OneLineAboutTheConverter) {
  const std::pair<Presence, const char*> table[] = {
      {Presence::Unknown, ""},
      {Presence::Absent, "Converter «USB <-> Serial»: not attached"},
      {Presence::OtherDescription, "Converter «USB <-> Serial»: not attached (an FTDI converter with another description is)"},
      {Presence::NoPermission, "An FTDI converter is attached, but this user may not open it"},
      {Presence::Attached, "Converter «USB <-> Serial»: attached"},
  };
  // Unknown gives an empty line. The other states name the description only when it bears on what
  // is said.
  for (const auto& [presence, text] : table) EXPECT_EQ(PresenceText(presence), text);
}

// The chooser and the converter line show a serial number as --list does: "x\\x09y" (with a
// backslash) and "x<tab>y" apart.
TEST(ConverterText, SerialNumbersInTheFormListShows) {
  // The same converter is reused and only its serial number changes from row to row.
  AttachedDevice converter;
  // A backslash in a serial number is doubled, so the written escape of a tab and a real tab stay
  // apart.
  const std::pair<std::string, std::string> table[] = {
      {"x\\x09y", "x\\\\x09y"}, {"x\ty", "x\\x09y"}, {"x\xffy", "x\\xffy"}, {"A5XK3RJT", "A5XK3RJT"}};
  for (const auto& [serial, shown] : table) {
    converter.serial = serial;
    EXPECT_EQ(ConverterSerialText(converter), shown);
    EXPECT_EQ(ConverterTargetText({serial}), "to " + shown);
    EXPECT_EQ(ConverterGoneText(serial), "Nothing was sent: the converter " + shown + " was unplugged");
  }
}

// The design's text stays first and whole; what to do and the system's reason follow as
// paragraphs of their own.
TEST(DeviceBox, DesignTextThenHintThenReason) {
  // The expected box is built again here from the hint and the reason, to check their order: the
  // design's text, a blank line, the hint, a blank line, then "The system reports:" with the
  // reason.
  const std::string not_found = "Open_USB_Device_By_Device_Description - Device Not Found....";
  struct Case {
    FT_STATUS status;
    HintAudience audience;
    std::string reason;
    std::string hint_part;  // "" when there is no hint
  };
  const Case cases[] = {
      {FT_DEVICE_NOT_FOUND, HintAudience::LinuxCommandLine, "", "give that one with --description."},
      {FT_DEVICE_NOT_FOUND, HintAudience::LinuxWindow, PresenceReason(Presence::OtherDescription),
       "'zagruzchik-send --list' in a terminal shows the descriptions"},
      {FT_DEVICE_NOT_FOUND, HintAudience::WindowsWindow, PresenceReason(Presence::Absent), "through FTDI's driver"},
      {FT_DEVICE_NOT_OPENED, HintAudience::LinuxCommandLine, "", "'zagruzchik-send --list' shows which."},
      {FT_DEVICE_NOT_OPENED, HintAudience::LinuxWindow, "", "install the udev rule"},
      {FT_DEVICE_NOT_OPENED, HintAudience::WindowsWindow, "", "COM port"},
      {FT_IO_ERROR, HintAudience::LinuxWindow, "", ""},
      {FT_INVALID_BAUD_RATE, HintAudience::WindowsWindow, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint_part);
    const std::string box = DeviceBoxText(not_found, c.status, c.audience, c.reason);
    const std::string hint = DeviceErrorHint(c.status, c.audience);
    // Any hint contains an empty hint_part, so this line is what checks that no hint is given when
    // none is expected.
    EXPECT_EQ(hint.empty(), c.hint_part.empty());
    EXPECT_NE(hint.find(c.hint_part), std::string::npos) << hint;
    std::string expected = not_found;
    if (!hint.empty()) expected += "\n\n" + hint;
    if (!c.reason.empty()) expected += "\n\nThe system reports: " + c.reason + ".";
    EXPECT_EQ(box, expected);
  }
  EXPECT_EQ(PresenceReason(Presence::Absent), "no FTDI converter is attached");
  EXPECT_EQ(PresenceReason(Presence::Attached), "");
}

// The Win32 window's Russian: the table made from the Qt window's translation file.
TEST(RussianTexts, FromTheTranslationFile) {
  // The Russian table is installed directly, so it is removed by hand at the end. A failed EXPECT
  // lets the test run on to that line.
  SetTranslation(RussianText);
  EXPECT_EQ(NamePreviewText(PreviewName(u"Песня длинная.mp3")), "Имя на устройстве: «Песня дл» (обрезано до 8 знаков)");
  EXPECT_EQ(progress_text::Figures(1 << 20, 4 << 20, 10.0), " 25%  1,0 из 4,0 МиБ  102,4 КиБ/с  осталось 0:30");
  TransferOutcome sent;
  sent.result = TransferResult::Completed;
  sent.field = "track01 ";
  sent.sent = 600000;
  sent.seconds = 6.7;
  // Under the Russian table, 600000 is grouped with a no-break space and the decimal point becomes
  // a comma.
  EXPECT_EQ(ResultText(sent), "Передано «track01 »: 600\u00A0000 Б за 6,7 с");
  // A text that is not in the table comes back unchanged.
  EXPECT_EQ(RussianText("Status", "no such text", nullptr), "no such text");
  SetTranslation(nullptr);
}

TEST(Fill, NumberedPlaceholders) {
  // Placeholders are numbered from 1 by their place in the argument list, not by where they stand
  // in the text.
  EXPECT_EQ(Fill("%2 of %1", {"a", "b"}), "b of a");
  EXPECT_EQ(Fill("100% %1 %3", {"x"}), "100% x %3");  // a placeholder without an argument stays
}

}  // namespace
