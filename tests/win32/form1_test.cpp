// The real Zagruzchik.exe beside the stand-in ftd2xx.dll, driven from outside.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "expected_stream.h"
#include "file_contents.h"
#include "form1_driver.h"
#include "resource_ids.h"
#include "temp_dir.h"
#include "text_search.h"

namespace {

namespace fs = std::filesystem;
using namespace form1_driver;
using expected::Bytes;
using Environment = std::map<std::wstring, std::wstring>;
constexpr size_t kBlock = 32768;
constexpr size_t kHeader = 256 + 8 + 4;

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::wstring Stalled(size_t sent, size_t length) {
  return L"The device stopped taking data after " + std::to_wstring(sent) + L" of " + std::to_wstring(length) +
         L" bytes. Check the device and its cable, then send the file again.";
}

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(app_);
    fs::copy_file(ZAGRUZCHIK_EXE, app_ / "Zagruzchik.exe");
    fs::copy_file(STANDIN_DLL, app_ / "ftd2xx.dll");
  }

  // The stand-in's files, unless given, and any further settings.
  Environment Env(Environment extra = {}) const {
    extra.try_emplace(L"ZAGRUZCHIK_STANDIN_OUTPUT", output_.wstring());
    extra.try_emplace(L"ZAGRUZCHIK_STANDIN_LOG", log_.wstring());
    return extra;
  }
  Bytes Captured() const {
    const std::string bytes = ReadText(output_);
    return Bytes(bytes.begin(), bytes.end());
  }
  std::string Calls() const { return ReadText(log_); }
  bool DeviceClosed() const { return Contains(Calls(), "FT_Close"); }
  // The writes that have returned so far.
  size_t Writes() const {
    const std::string calls = Calls();
    size_t count = 0;
    for (size_t at = calls.find("FT_Write "); at != std::string::npos; at = calls.find("FT_Write ", at + 1)) ++count;
    return count;
  }

  // A file of size bytes in a folder of its own.
  Bytes Put(const fs::path& relative, size_t size) {
    Bytes data = expected::Pattern(size, static_cast<uint32_t>(size));
    fs::create_directories((dir_.path() / relative).parent_path());
    dir_.Write(relative, data);
    return data;
  }

  // The stream of data cut after a whole block, then the trailer: a stop's.
  void ExpectStoppedStream(const Bytes& data) const { ExpectStoppedStream(data, Captured()); }
  static void ExpectStoppedStream(const Bytes& data, const Bytes& captured) {
    ASSERT_GT(captured.size(), kHeader + 16384);
    const size_t sent = captured.size() - kHeader - 16384;
    EXPECT_EQ(sent % kBlock, 0u);
    EXPECT_LT(sent, data.size());
    EXPECT_EQ(captured, expected::Stream("long    ", Bytes(data.begin(), data.begin() + static_cast<long>(sent)),
                                         static_cast<uint32_t>(data.size())));
  }

  // fn measuring with the window's font (MS Sans Serif 8 at the screen's dpi) in a screen DC.
  static void WithWindowFont(const std::function<void(HDC)>& fn) {
    const HDC screen = GetDC(nullptr);
    const HFONT font = CreateFontW(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                   FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Sans Serif");
    const HGDIOBJ old = SelectObject(screen, font);
    fn(screen);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
  }

  // Resizes the window so that its status area (which follows the window's size) holds rows
  // rows of text and half of one more: at the designed size how many it holds depends on the
  // system's caption and frame.
  static void GiveStatusAreaRows(Program& program, LONG rows) {
    TEXTMETRICW metrics;
    WithWindowFont([&](HDC dc) { GetTextMetricsW(dc, &metrics); });
    RECT area, window;
    GetClientRect(program.Control(IDC_STATUS), &area);
    GetWindowRect(program.Form(), &window);
    const LONG grow = rows * metrics.tmHeight + metrics.tmHeight / 2 - area.bottom;
    SetWindowPos(program.Form(), nullptr, 0, 0, window.right - window.left, window.bottom - window.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  static bool Idle(Program& program) {
    return program.Enabled(IDC_BUTTON1) && program.Enabled(IDC_BUTTON2) && !program.Enabled(IDC_BITBTN1);
  }

  TempDir dir_;
  const fs::path app_ = dir_.path() / "app";
  const fs::path output_ = dir_.path() / "stream.bin";
  const fs::path log_ = dir_.path() / "calls.log";
};

TEST_F(Form1Test, WindowAsDesigned) {
  Program program(app_, Env());
  const HWND form = program.Form();
  ASSERT_TRUE(form);
  EXPECT_EQ(Text(form), L"Загрузчик");
  const LONG style = GetWindowLongW(form, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  RECT outer;
  GetWindowRect(form, &outer);
  RECT client;
  GetClientRect(form, &client);
  std::printf("window %ld,%ld %ldx%ld, client %ldx%ld\n", outer.left, outer.top, outer.right - outer.left,
              outer.bottom - outer.top, client.right, client.bottom);

  // The window's font as the dialog manager measures it, for the designed pixels at 96 dpi.
  TEXTMETRICW metrics;
  SIZE letters;
  WithWindowFont([&](HDC dc) {
    GetTextMetricsW(dc, &metrics);
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  });
  const double across = ((letters.cx / 26 + 1) / 2) / 6.0;
  const double down = metrics.tmHeight / 13.0;
  std::printf("font units %.3f x %.3f of MS Sans Serif 8 at 96 dpi\n", across, down);

  const struct {
    int id;
    const wchar_t* text;
    int left, top, width, height;
    bool enabled;
  } controls[] = {
      {IDC_BUTTON1, L"Передать", 200, 56, 75, 25, true}, {IDC_EDIT1, L"", 40, 32, 233, 21, true},
      {IDC_BUTTON2, L"Файл", 40, 56, 75, 25, true},      {IDC_PROGRESSBAR1, L"", 40, 112, 233, 16, true},
      {IDC_BITBTN1, L"Стоп", 120, 56, 75, 25, false},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.id);
    const HWND control = program.Control(c.id);
    EXPECT_EQ(Text(control), c.text);
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, c.enabled);
    EXPECT_TRUE(IsWindowVisible(control));
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("%d: %ld,%ld %ldx%ld\n", c.id, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Dialog units give the designed pixels to within one, scaled by the font.
    EXPECT_NEAR(rect.left, c.left * across, 1.5 * across);
    EXPECT_NEAR(rect.top, c.top * down, 1.5 * down);
    EXPECT_NEAR(rect.right - rect.left, c.width * across, 1.5 * across);
    EXPECT_NEAR(rect.bottom - rect.top, c.height * down, 1.5 * down);
  }

  // Tab order: Transmit, the name field, File; Stop only while enabled; the bar never.
  EXPECT_EQ(GetNextDlgTabItem(form, program.Control(IDC_BUTTON1), FALSE), program.Control(IDC_EDIT1));
  EXPECT_EQ(GetNextDlgTabItem(form, program.Control(IDC_EDIT1), FALSE), program.Control(IDC_BUTTON2));
  EXPECT_EQ(GetNextDlgTabItem(form, program.Control(IDC_BUTTON2), FALSE), program.Control(IDC_BUTTON1));
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &gui));
  EXPECT_EQ(gui.hwndFocus, program.Control(IDC_BUTTON1));

  // The status area: below the bar inside the client area, no tab stop, clicks pass through.
  const HWND status = program.Control(IDC_STATUS);
  EXPECT_FALSE(GetWindowLongW(status, GWL_STYLE) & (WS_TABSTOP | SS_NOTIFY));
  RECT status_rect, bar_rect;
  GetWindowRect(status, &status_rect);
  GetWindowRect(program.Control(IDC_PROGRESSBAR1), &bar_rect);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&status_rect), 2);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&bar_rect), 2);
  EXPECT_GT(status_rect.top, bar_rect.bottom);
  EXPECT_LE(status_rect.bottom, client.bottom);
  EXPECT_LE(status_rect.right, client.right);
  // At the designed size, under the system's metrics, the hint may have to lose its middle.
  const std::wstring hint = L"Type a name or choose a file: with the name field empty, Transmit does nothing",
                     converter = L"Converter «USB <-> Serial»: not attached";
  const std::wstring designed = Text(status);
  const size_t cut = designed.find(L"…");
  if (designed != hint + L"\r\n" + converter) {
    EXPECT_NE(cut, std::wstring::npos) << Narrow(designed);
    EXPECT_TRUE(designed.ends_with(L" does nothing\r\n" + converter)) << Narrow(designed);
    EXPECT_TRUE(hint.starts_with(designed.substr(0, cut))) << Narrow(designed);
  }
  // With three rows it takes its two and the converter's line its one.
  GiveStatusAreaRows(program, 3);
  EXPECT_TRUE(WaitFor([&] { return Text(status) == hint + L"\r\n" + converter; })) << Narrow(Text(status));
  // The controls' extent, not the status area's, sets the scroll range: no bars as designed.
  EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));

  const HWND bar = program.Control(IDC_PROGRESSBAR1);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
  EXPECT_GT(SendMessageW(program.Control(IDC_EDIT1), EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
}

// Choosing a file by typing its name into the dialog, then Transmit: the stand-in receives
// the stream computed independently from the file and the name.
TEST_F(Form1Test, TransmitsTheChosenFile) {
  const struct {
    fs::path file;           // under the test's folder
    std::wstring typed;      // into the dialog's file-name field, after the folder
    std::wstring name_text;  // Edit1 afterwards
    const char* name_field;  // the eight bytes the device gets
    size_t size;
  } cases[] = {
      {u8"Музыка/Песня 01.mp3", L"Музыка\\Песня 01.mp3", L"Песня 01.mp3", "\xCF\xE5\xF1\xED\xFF 01", 3 * kBlock + 1},
      {"track01", L"track01", L"track01", "tra     ", 300},  // no extension added
      {"empty.mp3", L"empty.mp3", L"empty.mp3", "empty   ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    fs::remove(output_);
    fs::remove(log_);
    const Bytes data = Put(c.file, c.size);
    Program program(app_, Env());
    ASSERT_TRUE(program.Form());
    program.ChooseFile(dir_.path().wstring() + L"\\" + c.typed);
    EXPECT_EQ(Text(program.Control(IDC_EDIT1)), c.name_text);

    program.Click(IDC_BUTTON1);
    ASSERT_TRUE(WaitFor([&] { return DeviceClosed(); }));
    ASSERT_TRUE(WaitFor([&] { return Idle(program); }));
    EXPECT_EQ(Captured(), expected::Stream(std::string_view(c.name_field, 8), data));
    const std::string calls = Calls();
    EXPECT_NE(calls.find("FT_OpenEx \"USB <-> Serial\" 2 -> 0"), std::string::npos) << calls;
    EXPECT_NE(calls.find("FT_SetBaudRate 0x5a 921600 -> 0"), std::string::npos) << calls;
    EXPECT_LT(calls.find("FT_SetTimeouts 0x5a 0 500"), calls.find("FT_SetTimeouts 0x5a 1000 1000")) << calls;
    EXPECT_EQ(SendMessageW(program.Control(IDC_PROGRESSBAR1), PBM_GETPOS, 0, 0), 0);
  }
}

// Stop between blocks: the rest of the file stays behind, the trailer goes out, the window
// is Idle with the progress bar hidden. Closing the window during a transfer lets it finish
// first.
TEST_F(Form1Test, StopAndCloseDuringATransfer) {
  const Bytes data = Put("long.mp3", 20 * kBlock);
  const fs::path file = dir_.path() / "long.mp3";
  {
    Program program(app_, Env({{L"ZAGRUZCHIK_STANDIN_DELAY_MS", L"100"}}));
    ASSERT_TRUE(program.Form());
    program.ChooseFile(file.wstring());
    program.Click(IDC_BUTTON1);
    ASSERT_TRUE(WaitFor([&] { return Captured().size() >= kHeader + 2 * kBlock; }));
    EXPECT_FALSE(program.Enabled(IDC_BUTTON1));
    program.Click(IDC_BITBTN1);
    ASSERT_TRUE(WaitFor([&] { return DeviceClosed(); }));
    ExpectStoppedStream(data);
    EXPECT_TRUE(WaitFor([&] { return Idle(program); }));
    EXPECT_FALSE(IsWindowVisible(program.Control(IDC_PROGRESSBAR1)));
  }
  fs::remove(output_);
  fs::remove(log_);
  {
    Program program(app_, Env({{L"ZAGRUZCHIK_STANDIN_DELAY_MS", L"20"}}));
    const HWND form = program.Form();
    ASSERT_TRUE(form);
    program.ChooseFile(file.wstring());
    program.Click(IDC_BUTTON1);
    ASSERT_TRUE(WaitFor([&] { return Captured().size() >= kHeader + kBlock; }));
    PostMessageW(form, WM_CLOSE, 0, 0);
    Sleep(200);
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_EQ(program.WaitForExit(20s), 0u);
    EXPECT_EQ(Captured(), expected::Stream("long    ", data));
  }
  fs::remove(output_);
  fs::remove(log_);
  {
    // Close, then Stop and Transmit, all handled in one pass between two blocks: the
    // window stays until the trailer has gone out and the device is closed.
    Program program(app_, Env({{L"ZAGRUZCHIK_STANDIN_DELAY_MS", L"100"}}));
    const HWND form = program.Form();
    ASSERT_TRUE(form);
    program.ChooseFile(file.wstring());
    program.Click(IDC_BUTTON1);
    ASSERT_TRUE(WaitFor([&] { return Captured().size() >= kHeader + kBlock; }));
    PostMessageW(form, WM_CLOSE, 0, 0);
    for (int id : {IDC_BITBTN1, IDC_BUTTON1}) {
      PostMessageW(form, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(program.Control(id)));
    }
    bool window_kept = true;
    EXPECT_TRUE(WaitFor([&] {
      const bool window_there = IsWindow(form);
      const bool device_closed = DeviceClosed();
      window_kept = window_kept && (window_there || device_closed);
      return device_closed;
    }));
    EXPECT_TRUE(window_kept);
    EXPECT_EQ(program.WaitForExit(20s), 0u);
    const Bytes captured = Captured();
    ASSERT_GT(captured.size(), kHeader + 16384);
    const size_t sent = captured.size() - kHeader - 16384;
    EXPECT_LT(sent, data.size());
    EXPECT_EQ(captured, expected::Stream("long    ", Bytes(data.begin(), data.begin() + static_cast<long>(sent)),
                                         static_cast<uint32_t>(data.size())));
    EXPECT_EQ(Calls().find("FT_OpenEx", Calls().find("FT_OpenEx") + 1), std::string::npos);  // one transfer
  }
}

// The session's end during an upload: the window asks the session to wait, and when it ends
// all the same, the upload ends as after Stop before the window lets it end: the trailer has
// gone out and the device is closed when WM_ENDSESSION returns.
TEST_F(Form1Test, SessionEndWaitsForTheTrailer) {
  const Bytes data = Put("long.mp3", 20 * kBlock);
  Program program(app_, Env({{L"ZAGRUZCHIK_STANDIN_DELAY_MS", L"100"}}));
  const HWND form = program.Form();
  ASSERT_TRUE(form);
  const auto answer = [&](UINT message, WPARAM wparam) {
    DWORD_PTR result = 0xDEAD;
    EXPECT_NE(SendMessageTimeoutW(form, message, wparam, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &result), 0);
    return result;
  };
  EXPECT_EQ(answer(WM_QUERYENDSESSION, 0), static_cast<DWORD_PTR>(TRUE));  // idle: it may end
  program.ChooseFile((dir_.path() / "long.mp3").wstring());
  program.Click(IDC_BUTTON1);
  ASSERT_TRUE(WaitFor([&] { return Captured().size() >= kHeader + kBlock; }));
  EXPECT_EQ(answer(WM_QUERYENDSESSION, 0), static_cast<DWORD_PTR>(FALSE));
  // Asked to wait and told that the session goes on: the upload goes on too.
  answer(WM_ENDSESSION, FALSE);
  EXPECT_FALSE(DeviceClosed());
  EXPECT_FALSE(program.Enabled(IDC_BUTTON1));
  answer(WM_ENDSESSION, TRUE);
  EXPECT_TRUE(DeviceClosed());
  ExpectStoppedStream(data);
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20s), 0u);
}

// The status area: the name the device will show as it is typed, the progress, the result
// until the next action.
TEST_F(Form1Test, StatusAreaStates) {
  Put("long track.mp3", 20 * kBlock);
  Program program(app_, Env({{L"ZAGRUZCHIK_STANDIN_DELAY_MS", L"100"}}));
  ASSERT_TRUE(program.Form());
  const HWND status = program.Control(IDC_STATUS);
  program.ChooseFile((dir_.path() / "long track.mp3").wstring());
  EXPECT_TRUE(WaitFor([&] { return Text(status).starts_with(L"Name on the device: «long tra» (cut to 8 characters)\r\n"); }))
      << Narrow(Text(status));
  // Typed: each key changes the preview.
  const HWND edit = program.Control(IDC_EDIT1);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  for (wchar_t c : std::wstring(L"Hello")) SendMessageW(edit, WM_CHAR, c, 1);
  EXPECT_TRUE(Text(status).starts_with(L"Name on the device: «H       » («ello» at the end is dropped)")) << Narrow(Text(status));

  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"long track.mp3"));
  program.Click(IDC_BUTTON1);
  EXPECT_TRUE(WaitFor([&] { return Contains(Text(status), L"%  "); })) << Narrow(Text(status));
  EXPECT_TRUE(Text(status).starts_with(L"Sending «long tra»\r\n")) << Narrow(Text(status));
  ASSERT_TRUE(WaitFor([&] { return Captured().size() >= kHeader + 2 * kBlock; }));
  program.Click(IDC_BITBTN1);
  ASSERT_TRUE(WaitFor([&] { return DeviceClosed(); }));
  EXPECT_TRUE(WaitFor([&] { return Text(status).starts_with(L"Stopped after "); })) << Narrow(Text(status));
  EXPECT_NE(Text(status).find(L" of 655,360 bytes (the device received an incomplete file)"), std::wstring::npos)
      << Narrow(Text(status));

  Put("short.mp3", 1000);
  program.ChooseFile((dir_.path() / "short.mp3").wstring());
  program.Click(IDC_BUTTON1);
  EXPECT_TRUE(WaitFor([&] { return Text(status).starts_with(L"Sent «short   »: 1,000 bytes in "); })) << Narrow(Text(status));
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"other.mp3"));  // the next action ends the result
  EXPECT_TRUE(Text(status).starts_with(L"Name on the device: «other   »")) << Narrow(Text(status));
}

// Whatever the other lines hold, the status area's lines fit its rows (three here), the converter's
// line last: a 250-character name is shortened in the middle.
TEST_F(Form1Test, StatusAreaFitsItsRoom) {
  const std::string name = std::string(120, 'a') + "MIDDLE" + std::string(120, 'b') + ".mp3";
  Put(name, 10);
  const std::wstring present = (dir_.path() / name).wstring();
  Program program(app_, Env(),
                  L"\"" + (dir_.path() / ("missing_" + name)).wstring() + L"\" \"" + present + L"\" \"" + present + L"\"");
  ASSERT_TRUE(program.Form());
  const HWND status = program.Control(IDC_STATUS);
  GiveStatusAreaRows(program, 3);
  ASSERT_TRUE(WaitFor([&] {
    const std::wstring text = Text(status);
    return Contains(text, L"Converter «USB <-> Serial»") && text.find(L"\r\n") != text.rfind(L"\r\n");
  })) << Narrow(Text(status));
  std::vector<std::wstring> lines;
  const std::wstring text = Text(status);
  for (size_t start = 0, end; start <= text.size(); start = end + 2) {
    end = std::min(text.find(L"\r\n", start), text.size());
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_GE(lines.size(), 3u) << Narrow(text);
  EXPECT_LE(lines.size(), 3u) << Narrow(text);
  EXPECT_TRUE(lines.back().starts_with(L"Converter «USB <-> Serial»: ")) << Narrow(text);
  EXPECT_NE(lines.front().find(L"…"), std::wstring::npos) << Narrow(text);
  EXPECT_EQ(text.find(L"MIDDLE"), std::wstring::npos) << Narrow(text);
}

// "Zagruzchik.exe FILE" starts with FILE chosen, as with File.
TEST_F(Form1Test, FileOnTheCommandLine) {
  const Bytes data = Put(u8"Музыка/Песня 02.mp3", 5000);
  Program program(app_, Env(), L"\"" + (dir_.path() / u8"Музыка/Песня 02.mp3").wstring() + L"\"");
  ASSERT_TRUE(program.Form());
  EXPECT_EQ(Text(program.Control(IDC_EDIT1)), L"Песня 02.mp3");
  EXPECT_TRUE(Text(program.Control(IDC_STATUS)).starts_with(L"Name on the device: «Песня 02»"))
      << Narrow(Text(program.Control(IDC_STATUS)));
  program.Click(IDC_BUTTON1);
  ASSERT_TRUE(WaitFor([&] { return DeviceClosed(); }));
  EXPECT_EQ(Captured(), expected::Stream("\xCF\xE5\xF1\xED\xFF 02", data));
}

// Several files on the command line go out with one Transmit, each its own stream under its
// own name, and the name field offers the first again afterwards.
TEST_F(Form1Test, SeveralFilesOnTheCommandLine) {
  const Bytes one = Put("album/track01.mp3", 2 * kBlock + 3), two = Put("album/track02.mp3", 500),
              three = Put(u8"album/Песня 03.mp3", 0);
  const fs::path album = dir_.path() / "album";
  Program program(app_, Env(),
                  L"\"" + (album / "track01.mp3").wstring() + L"\" \"" + (album / "track02.mp3").wstring() + L"\" \"" +
                      (album / u8"Песня 03.mp3").wstring() + L"\"");
  ASSERT_TRUE(program.Form());
  EXPECT_EQ(Text(program.Control(IDC_EDIT1)), L"track01.mp3");
  EXPECT_TRUE(Text(program.Control(IDC_STATUS)).starts_with(L"3 files, 64.5 KiB: track01.mp3, track02.mp3, …\r\n"))
      << Narrow(Text(program.Control(IDC_STATUS)));
  program.Click(IDC_BUTTON1);
  ASSERT_TRUE(WaitFor([&] { return Captured().size() == 3 * (kHeader + 16384) + one.size() + two.size(); }));
  ASSERT_TRUE(WaitFor([&] { return Idle(program); }));
  Bytes all = expected::Stream("track01 ", one);
  for (const Bytes& more : {expected::Stream("track02 ", two), expected::Stream("\xCF\xE5\xF1\xED\xFF 03", three)})
    all.insert(all.end(), more.begin(), more.end());
  EXPECT_EQ(Captured(), all);
  const std::string calls = Calls();
  size_t opened = 0;
  for (size_t at = calls.find("FT_OpenEx"); at != std::string::npos; at = calls.find("FT_OpenEx", at + 1)) ++opened;
  EXPECT_EQ(opened, 3u);
  EXPECT_EQ(Text(program.Control(IDC_EDIT1)), L"track01.mp3");
  EXPECT_TRUE(Text(program.Control(IDC_STATUS)).starts_with(L"3 of 3 sent, 64.5 KiB in "))
      << Narrow(Text(program.Control(IDC_STATUS)));
}

// Files that would get the same name on the device: asked about first, No the default; No
// sends nothing, Yes sends them all.
TEST_F(Form1Test, SameDeviceNamesAreAskedAboutFirst) {
  const Bytes one = Put("a/concert_one.mp3", 100), two = Put("b/concert_two.mp3", 200);
  Program program(app_, Env(),
                  L"\"" + (dir_.path() / "a" / "concert_one.mp3").wstring() + L"\" \"" +
                      (dir_.path() / "b" / "concert_two.mp3").wstring() + L"\"");
  ASSERT_TRUE(program.Form());
  program.Click(IDC_BUTTON1);
  const Box no = program.TakeBox(60s, IDNO);
  EXPECT_EQ(no.title, L"Zagruzchik");
  EXPECT_EQ(no.text, L"The device would get the same name, «concert_», for concert_one.mp3, concert_two.mp3.\n"
                     L"Send them all the same?");
  ASSERT_TRUE(WaitFor([&] { return Idle(program); }));
  EXPECT_EQ(Calls(), "");
  program.Click(IDC_BUTTON1);
  program.TakeBox(60s, IDYES);
  ASSERT_TRUE(WaitFor([&] { return Captured().size() == 2 * (kHeader + 16384) + 300; }));
  Bytes both = expected::Stream("concert_", one);
  const Bytes more = expected::Stream("concert_", two);
  both.insert(both.end(), more.begin(), more.end());
  EXPECT_EQ(Captured(), both);
}

// Two converters of the description: Transmit asks which (the device tree's finder stands in,
// as Wine's lists no USB devices), after opening each for a moment to learn which one another
// program holds; Cancel sends nothing, and the one chosen is opened by its serial number,
// again at the next Transmit without asking.
TEST_F(Form1Test, TheUserChoosesTheConverter) {
  const fs::path app = dir_.path() / "finder";
  fs::create_directories(app);
  fs::copy_file(STANDIN_FINDER_EXE, app / "Zagruzchik.exe");
  fs::copy_file(STANDIN_DLL, app / "ftd2xx.dll");
  const Bytes data = Put("track01.mp3", 1000);
  const wchar_t* const attached = L"A5XK3RJT,OTHER=FT232R USB UART,B7Q2LMNP";
  Program program(app,
                  Env({{L"ZAGRUZCHIK_STANDIN_CONVERTERS", attached},
                       {L"ZAGRUZCHIK_STANDIN_DEVICES", attached},
                       {L"ZAGRUZCHIK_STANDIN_HELD", L"A5XK3RJT"}}),
                  L"\"" + (dir_.path() / "track01.mp3").wstring() + L"\"");
  ASSERT_TRUE(program.Form());
  const auto chooser = [&] {
    const HWND dialog = program.NewDialog();
    EXPECT_TRUE(dialog);
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_GETCOUNT, 0, 0), 2);
    return dialog;
  };
  program.Click(IDC_BUTTON1);
  HWND dialog = chooser();
  EXPECT_NE(ListLine(dialog, 0).find(L"in use by another program"), std::wstring::npos) << Narrow(ListLine(dialog, 0));
  EXPECT_NE(ListLine(dialog, 1).find(L"can be opened"), std::wstring::npos) << Narrow(ListLine(dialog, 1));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) && Idle(program); }));
  // Opened and closed again, nothing written.
  EXPECT_NE(Calls().find("FT_OpenEx \"A5XK3RJT\" 1 -> 3"), std::string::npos) << Calls();
  EXPECT_NE(Calls().find("FT_OpenEx \"B7Q2LMNP\" 1 -> 0\nFT_Close 0x5c -> 0"), std::string::npos) << Calls();
  EXPECT_EQ(Calls().find("FT_Write"), std::string::npos) << Calls();

  program.Click(IDC_BUTTON1);
  dialog = chooser();
  // The first is chosen when it opens; the other one instead.
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_GETSELCOUNT, 0, 0), 1);
  SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_SETSEL, FALSE, -1);
  SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_SETSEL, TRUE, 1);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  ASSERT_TRUE(WaitFor([&] { return Captured().size() == kHeader + 16384 + 1000; }));
  EXPECT_EQ(Captured(), expected::Stream("track01 ", data));
  ASSERT_TRUE(WaitFor([&] { return Idle(program); }));
  EXPECT_NE(Text(program.Control(IDC_STATUS)).find(L"to B7Q2LMNP"), std::wstring::npos)
      << Narrow(Text(program.Control(IDC_STATUS)));

  program.Click(IDC_BUTTON1);
  ASSERT_TRUE(WaitFor([&] { return Captured().size() == 2 * (kHeader + 16384 + 1000); }));
  EXPECT_EQ(program.NewDialog(1s), nullptr);
  // One converter: no run window.
  EXPECT_EQ(program.RunWindow(0ms), nullptr);
}

// Two converters with the same serial number: the chooser says they cannot be told apart and
// takes neither, so nothing is opened by that serial number.
TEST_F(Form1Test, ConvertersWithTheSameSerialNumberCannotBeChosen) {
  const fs::path app = dir_.path() / "finder";
  fs::create_directories(app);
  fs::copy_file(STANDIN_FINDER_EXE, app / "Zagruzchik.exe");
  fs::copy_file(STANDIN_DLL, app / "ftd2xx.dll");
  Put("track01.mp3", 1000);
  const wchar_t* const attached = L"A5XK3RJT,B7Q2LMNP,B7Q2LMNP";
  Program program(app, Env({{L"ZAGRUZCHIK_STANDIN_CONVERTERS", attached}, {L"ZAGRUZCHIK_STANDIN_DEVICES", attached}}),
                  L"\"" + (dir_.path() / "track01.mp3").wstring() + L"\"");
  ASSERT_TRUE(program.Form());
  program.Click(IDC_BUTTON1);
  const HWND dialog = program.NewDialog();
  ASSERT_TRUE(dialog);
  for (const int twin : {1, 2}) {
    SCOPED_TRACE(twin);
    EXPECT_NE(ListLine(dialog, twin).find(L"same serial number as another: they cannot be told apart"),
              std::wstring::npos)
        << Narrow(ListLine(dialog, twin));
    SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_SETSEL, FALSE, -1);
    SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_SETSEL, TRUE, twin);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSER_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_CHOOSER_LIST)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_GETSELCOUNT, 0, 0), 0);
  }
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) && Idle(program); }));
  EXPECT_EQ(Calls().find("B7Q2LMNP"), std::string::npos) << Calls();
  EXPECT_TRUE(Captured().empty());
}

// The run's window: its rows' cells, each row's serial number, file, (bar), figures or result,
// place.
constexpr int kRunColumns = 5;
enum RunCell { kSerialCell, kFileCell, kStateCell = 3, kPlaceCell };
std::vector<std::vector<std::wstring>> RunRows(HWND run_window) {
  const HWND list = FindWindowExW(run_window, nullptr, WC_LISTVIEWW, nullptr);
  return list ? ListViewCells(list, kRunColumns) : std::vector<std::vector<std::wstring>>{};
}

// Ctrl+A typed into the chooser, whose list has the focus, as on the keyboard.
void TypeCtrlA(HWND dialog) {
  SetForegroundWindow(dialog);
  WaitFor([&] { return GetForegroundWindow() == dialog; }, 10s);
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, 'A', 'A', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

// The chooser's All clicked: it chooses every converter that may be chosen, and waits for OK.
void ClickAll(HWND dialog) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSER_ALL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_CHOOSER_ALL)));
}

// All, then OK, which has the focus after it: Enter on the keyboard.
void ChooseAllAndSend(HWND dialog) {
  ClickAll(dialog);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// Several converters chosen at once, with Ctrl+A or with All (which leaves out two that
// cannot be told apart), then OK: the files go to each of them, each converter its own run with a
// row in the run's window beside the main one, each stream exact; no box; the next Transmit
// sends to the same ones without asking.
TEST_F(Form1Test, SendsToSeveralConvertersAtOnce) {
  const struct {
    const char* how;
    const wchar_t* attached;
    std::vector<std::string> chosen;
    std::string left_out;  // "": none
  } cases[] = {
      {"Ctrl+A, OK", L"A5XK3RJT,B7Q2LMNP,C9R4TWXZ", {"A5XK3RJT", "B7Q2LMNP", "C9R4TWXZ"}, ""},
      {"All", L"A5XK3RJT,B7Q2LMNP,C9R4TWXZ,B7Q2LMNP,D3M8KQ5V", {"A5XK3RJT", "C9R4TWXZ", "D3M8KQ5V"}, "B7Q2LMNP"},
  };
  const Bytes first = Put("track01.mp3", 3 * kBlock + 1), second = Put("track02.mp3", 1000);
  const Bytes streams = [&] {
    Bytes both = expected::Stream("track01 ", first);
    const Bytes more = expected::Stream("track02 ", second);
    both.insert(both.end(), more.begin(), more.end());
    return both;
  }();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const fs::path app = dir_.path() / "finder", out = dir_.path() / "out";
    fs::remove_all(app);
    fs::remove_all(out);
    fs::create_directories(app);
    fs::create_directories(out);
    fs::copy_file(STANDIN_FINDER_EXE, app / "Zagruzchik.exe");
    fs::copy_file(STANDIN_DLL, app / "ftd2xx.dll");
    const auto received = [&](const std::string& serial) {
      const std::string bytes = ReadText(out / ("stream." + serial));
      return Bytes(bytes.begin(), bytes.end());
    };
    Program program(app,
                    Env({{L"ZAGRUZCHIK_STANDIN_CONVERTERS", c.attached},
                         {L"ZAGRUZCHIK_STANDIN_DEVICES", c.attached},
                         {L"ZAGRUZCHIK_STANDIN_OUTPUT", (out / "stream.%s").wstring()}}),
                    L"\"" + (dir_.path() / "track01.mp3").wstring() + L"\" \"" +
                        (dir_.path() / "track02.mp3").wstring() + L"\"");
    const HWND form = program.Form();
    ASSERT_TRUE(form);
    program.Click(IDC_BUTTON1);
    const HWND dialog = program.NewDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_GETSELCOUNT, 0, 0), 1);
    if (std::string(c.how) == "All") {
      ClickAll(dialog);
    } else {
      TypeCtrlA(dialog);
    }
    ASSERT_TRUE(WaitFor([&] { return SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_GETSELCOUNT, 0, 0) == 3; }, 20s));
    // Choosing them sends nothing yet: OK does.
    EXPECT_TRUE(IsWindow(dialog));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    const HWND run = program.RunWindow();
    ASSERT_TRUE(run);
    EXPECT_EQ(GetWindow(run, GW_OWNER), form);
    RECT main_rect, run_rect;
    GetWindowRect(form, &main_rect);
    GetWindowRect(run, &run_rect);
    EXPECT_GE(run_rect.left, main_rect.right) << "beside the main window, to its right";
    EXPECT_LE(run_rect.right, GetSystemMetrics(SM_CXSCREEN));
    for (const std::string& serial : c.chosen) {
      SCOPED_TRACE(serial);
      EXPECT_TRUE(WaitFor([&] { return received(serial).size() == streams.size(); })) << received(serial).size();
      EXPECT_EQ(received(serial), streams);
    }
    ASSERT_TRUE(WaitFor([&] { return Idle(program); }));
    EXPECT_TRUE(c.left_out.empty() || received(c.left_out).empty());
    std::vector<std::vector<std::wstring>> rows;
    EXPECT_TRUE(WaitFor([&] {
      rows = RunRows(run);
      return rows.size() == c.chosen.size() &&
             std::all_of(rows.begin(), rows.end(), [](const auto& row) { return !row[kStateCell].empty(); });
    }));
    ASSERT_EQ(rows.size(), c.chosen.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Narrow(rows[i][kSerialCell]), c.chosen[i]);
      EXPECT_TRUE(rows[i][kPlaceCell].starts_with(L"Port_#000")) << Narrow(rows[i][kPlaceCell]);
      EXPECT_NE(rows[i][kFileCell].find(L"track02.mp3"), std::wstring::npos) << Narrow(rows[i][kFileCell]);
      EXPECT_TRUE(rows[i][kStateCell].starts_with(L"2 of 2 sent, ")) << Narrow(rows[i][kStateCell]);
    }
    EXPECT_NE(Text(program.Control(IDC_STATUS)).find(L"3 converters: 2 of 2 files sent to each"), std::wstring::npos)
        << Narrow(Text(program.Control(IDC_STATUS)));
    EXPECT_EQ(program.NewDialog(1s), nullptr) << "no box when all were sent";

    // From the keyboard: activated, the window gives the list the focus; Down moves to the
    // next row and the texts below show it in full; Tab goes on to them. (Down is posted to the
    // list: under Wine and openbox the main window may take the foreground back.)
    const HWND list = FindWindowExW(run, nullptr, WC_LISTVIEWW, nullptr);
    const HWND details = FindWindowExW(run, nullptr, L"Edit", nullptr);
    const auto focus = [&] {
      GUITHREADINFO gui = {};
      gui.cbSize = sizeof gui;
      GetGUIThreadInfo(GetWindowThreadProcessId(run, nullptr), &gui);
      return gui.hwndFocus;
    };
    const auto shows = [&](const std::string& serial) {
      return Text(details).starts_with(std::wstring(serial.begin(), serial.end()));
    };
    SetForegroundWindow(run);
    EXPECT_TRUE(WaitFor([&] { return focus() == list; }, 20s));
    EXPECT_TRUE(shows(c.chosen[0])) << Narrow(Text(details));
    PostMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(list, WM_KEYUP, VK_DOWN, 0xC0000001);
    EXPECT_TRUE(WaitFor([&] { return shows(c.chosen[1]); }, 20s)) << Narrow(Text(details));
    EXPECT_EQ(GetNextDlgTabItem(run, list, FALSE), details);
    EXPECT_EQ(GetNextDlgTabItem(run, details, FALSE), list);

    // The same ones again, without asking.
    program.Click(IDC_BUTTON1);
    for (const std::string& serial : c.chosen) {
      SCOPED_TRACE(serial);
      EXPECT_TRUE(WaitFor([&] { return received(serial).size() == 2 * streams.size(); })) << received(serial).size();
    }
    EXPECT_EQ(program.NewDialog(1s), nullptr);
    EXPECT_EQ(RunRows(run).size(), c.chosen.size());
  }
}

// One of three converters vanishes during the first file: the other two receive every file
// exact, its row says what failed, and one box at the end names it.
TEST_F(Form1Test, AConverterThatVanishesLeavesTheOthers) {
  const fs::path app = dir_.path() / "finder", out = dir_.path() / "out";
  fs::create_directories(app);
  fs::create_directories(out);
  fs::copy_file(STANDIN_FINDER_EXE, app / "Zagruzchik.exe");
  fs::copy_file(STANDIN_DLL, app / "ftd2xx.dll");
  const Bytes data = Put("track01.mp3", 6 * kBlock);
  const wchar_t* const attached = L"A5XK3RJT,B7Q2LMNP,C9R4TWXZ";
  Program program(app,
                  Env({{L"ZAGRUZCHIK_STANDIN_CONVERTERS", attached},
                       {L"ZAGRUZCHIK_STANDIN_DEVICES", attached},
                       {L"ZAGRUZCHIK_STANDIN_FAULT_SERIAL", L"B7Q2LMNP"},
                       {L"ZAGRUZCHIK_STANDIN_VANISH_AFTER", std::to_wstring(kHeader + 2 * kBlock)},
                       {L"ZAGRUZCHIK_STANDIN_OUTPUT", (out / "stream.%s").wstring()}}),
                  L"\"" + (dir_.path() / "track01.mp3").wstring() + L"\"");
  ASSERT_TRUE(program.Form());
  program.Click(IDC_BUTTON1);
  const HWND dialog = program.NewDialog();
  ASSERT_TRUE(dialog);
  ChooseAllAndSend(dialog);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
  const Box box = program.TakeBox();
  EXPECT_EQ(box.title, L"Zagruzchik");
  EXPECT_NE(box.text.find(L"B7Q2LMNP"), std::wstring::npos) << Narrow(box.text);
  EXPECT_EQ(box.text.find(L"A5XK3RJT"), std::wstring::npos) << Narrow(box.text);
  for (const char* serial : {"A5XK3RJT", "C9R4TWXZ"}) {
    SCOPED_TRACE(serial);
    const std::string bytes = ReadText(out / (std::string("stream.") + serial));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected::Stream("track01 ", data));
  }
  EXPECT_EQ(ReadText(out / "stream.B7Q2LMNP").size(), kHeader + 2 * kBlock);
  ASSERT_TRUE(WaitFor([&] { return Idle(program); }));
  const HWND run = program.RunWindow();
  ASSERT_TRUE(run);
  const auto rows = RunRows(run);
  ASSERT_EQ(rows.size(), 3u);
  for (const size_t sent : {0, 2}) {
    EXPECT_TRUE(rows[sent][kStateCell].starts_with(L"Sent ")) << Narrow(rows[sent][kStateCell]);
  }
  EXPECT_NE(rows[1][kStateCell].find(L"FT_Write - General IO Error"), std::wstring::npos) << Narrow(rows[1][kStateCell]);
  EXPECT_NE(Text(program.Control(IDC_STATUS)).find(L"3 converters: every file sent to 2 of them; failed: B7Q2LMNP"),
            std::wstring::npos)
      << Narrow(Text(program.Control(IDC_STATUS)));
  EXPECT_EQ(program.NewDialog(1s), nullptr) << "one box";
}

// Stop during a run to three converters: each ends its file after a whole block with the
// trailer, the next file is never started, each row says so, and no box comes. Closing the
// window instead lets each finish the file it is sending, sends nothing after it, and the
// program ends.
TEST_F(Form1Test, StopAndCloseEndEveryConverter) {
  const fs::path app = dir_.path() / "finder", out = dir_.path() / "out";
  fs::create_directories(app);
  fs::copy_file(STANDIN_FINDER_EXE, app / "Zagruzchik.exe");
  fs::copy_file(STANDIN_DLL, app / "ftd2xx.dll");
  const Bytes data = Put("long.mp3", 20 * kBlock);
  Put("next.mp3", 1000);
  const std::vector<std::string> serials = {"A5XK3RJT", "B7Q2LMNP", "C9R4TWXZ"};
  const wchar_t* const attached = L"A5XK3RJT,B7Q2LMNP,C9R4TWXZ";
  const auto received = [&](const std::string& serial) {
    const std::string bytes = ReadText(out / ("stream." + serial));
    return Bytes(bytes.begin(), bytes.end());
  };
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "Stop");
    fs::remove_all(out);
    fs::create_directories(out);
    Program program(app,
                    Env({{L"ZAGRUZCHIK_STANDIN_CONVERTERS", attached},
                         {L"ZAGRUZCHIK_STANDIN_DEVICES", attached},
                         {L"ZAGRUZCHIK_STANDIN_DELAY_MS", L"100"},
                         {L"ZAGRUZCHIK_STANDIN_OUTPUT", (out / "stream.%s").wstring()}}),
                    L"\"" + (dir_.path() / "long.mp3").wstring() + L"\" \"" + (dir_.path() / "next.mp3").wstring() +
                        L"\"");
    const HWND form = program.Form();
    ASSERT_TRUE(form);
    program.Click(IDC_BUTTON1);
    const HWND dialog = program.NewDialog();
    ASSERT_TRUE(dialog);
    ChooseAllAndSend(dialog);
    ASSERT_TRUE(WaitFor([&] {
      return std::all_of(serials.begin(), serials.end(),
                         [&](const std::string& serial) { return received(serial).size() >= kHeader + 2 * kBlock; });
    }));
    const HWND run = program.RunWindow();
    ASSERT_TRUE(run);
    if (close) {
      PostMessageW(form, WM_CLOSE, 0, 0);
      EXPECT_EQ(program.WaitForExit(60s), 0u);
      for (const std::string& serial : serials) {
        SCOPED_TRACE(serial);
        EXPECT_EQ(received(serial), expected::Stream("long    ", data));
      }
      continue;
    }
    program.Click(IDC_BITBTN1);
    // Each row's result comes once its converter has sent the trailer and is closed.
    std::vector<std::vector<std::wstring>> rows;
    EXPECT_TRUE(WaitFor([&] {
      rows = RunRows(run);
      return std::all_of(rows.begin(), rows.end(),
                         [](const auto& row) { return row[kStateCell] == L"0 of 2 sent; stopped in long.mp3"; });
    })) << (rows.empty() ? "" : Narrow(rows[0][kStateCell]));
    for (const std::string& serial : serials) {
      SCOPED_TRACE(serial);
      ExpectStoppedStream(data, received(serial));
    }
    EXPECT_TRUE(Idle(program));
    EXPECT_EQ(program.NewDialog(1s), nullptr) << "a stop is no failure";
  }
}

// A device that stops taking data: left alone, the box comes after five seconds without
// progress; Stop during the stall ends the data at the next write time-out, and the trailer
// cannot go out either. Both end with the device closed, nothing more sent and the window
// Idle: Transmit tries again.
TEST_F(Form1Test, StalledDeviceEndsInTheBoxAndIdle) {
  const Bytes data = Put("track.mp3", 6 * kBlock);
  const size_t arrives = kHeader + 2 * kBlock + 100;
  Bytes stream = expected::Stream("track   ", data);
  stream.resize(arrives);
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "Stop during the stall" : "left alone");
    fs::remove(output_);
    fs::remove(log_);
    Program program(app_, Env({{L"ZAGRUZCHIK_STANDIN_STALL_AFTER", std::to_wstring(arrives)}}));
    ASSERT_TRUE(program.Form());
    program.ChooseFile((dir_.path() / "track.mp3").wstring());
    program.Click(IDC_BUTTON1);
    ASSERT_TRUE(WaitFor([&] { return Captured().size() >= arrives; }));
    if (stop) program.Click(IDC_BITBTN1);
    const Box box = program.TakeBox();
    EXPECT_EQ(box.title, L"Error");
    EXPECT_EQ(box.text, Stalled(2 * kBlock + 100, data.size()));
    EXPECT_TRUE(DeviceClosed());
    ASSERT_TRUE(WaitFor([&] { return Idle(program); }));
    EXPECT_EQ(Captured(), stream);

    program.Click(IDC_BUTTON1);
    EXPECT_EQ(program.TakeBox().text, Stalled(0, data.size()));
    EXPECT_EQ(Captured(), stream);
  }
}

// The window answers a message while the transfer is inside a write: one that the device
// takes slowly (two seconds a write), and one that it never finishes (a stall, about five
// seconds until the fault). A window that handled its messages only between writes would
// answer after the write had returned, or after the stall had ended with the device closed.
TEST_F(Form1Test, AnswersDuringAWriteAndDuringAStall) {
  const Bytes data = Put("track.mp3", 3 * kBlock);
  const size_t arrives = kHeader + kBlock + 100;
  for (const bool stall : {false, true}) {
    SCOPED_TRACE(stall ? "a stall" : "a slow block");
    fs::remove(output_);
    fs::remove(log_);
    Program program(app_, Env(stall ? Environment{{L"ZAGRUZCHIK_STANDIN_STALL_AFTER", std::to_wstring(arrives)}}
                                    : Environment{{L"ZAGRUZCHIK_STANDIN_DELAY_MS", L"2000"}}));
    const HWND form = program.Form();
    ASSERT_TRUE(form);
    program.ChooseFile((dir_.path() / "track.mp3").wstring());
    program.Click(IDC_BUTTON1);
    // The preamble, the name, the size and the first block have returned: the second block's
    // write has just begun, or the stall.
    ASSERT_TRUE(WaitFor([&] { return stall ? Captured().size() >= arrives : Writes() >= 4; }));
    const size_t writes = Writes();
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result), 0);
    if (stall) {
      EXPECT_FALSE(DeviceClosed()) << "answered after the stall";
      EXPECT_EQ(program.TakeBox().text, Stalled(kBlock + 100, data.size()));
    } else {
      EXPECT_EQ(Writes(), writes) << "answered after the write";
      program.Click(IDC_BITBTN1);
      ASSERT_TRUE(WaitFor([&] { return DeviceClosed(); }));
    }
  }
}

// The device's failures reach the user in the device link's box, titled "Error".
TEST_F(Form1Test, DeviceFailuresAreShown) {
  const struct {
    Environment settings;
    const wchar_t* text;
    size_t bytes_received;
  } cases[] = {
      {{{L"ZAGRUZCHIK_STANDIN_DESCRIPTION", L"Some Other Device"}},
       L"Open_USB_Device_By_Device_Description - Device Not Found....\n\nIs the device plugged in and switched on? "
       L"Only a converter with the USB description \"USB <-> Serial\" is used, through FTDI's driver: install it if "
       L"Windows lists the converter without it.\n\nThe system reports: no FTDI converter is attached.",
       0},
      {{{L"ZAGRUZCHIK_STANDIN_FAIL", L"FT_Write#4=4"}},
       L"FT_Write - General IO Error...\nThe file was not sent completely (32768 of 70000 bytes reached the "
       L"device). Check the device and its cable, then send the file again.",
       kHeader + kBlock},
      {{{L"ZAGRUZCHIK_STANDIN_VANISH_AFTER", L"1000"}},
       L"FT_Write - General IO Error...\nThe file was not sent completely (732 of 70000 bytes reached the "
       L"device). Check the device and its cable, then send the file again.",
       1000},
      // In the closing zero bytes, after all the data.
      {{{L"ZAGRUZCHIK_STANDIN_VANISH_AFTER", std::to_wstring(kHeader + 70000 + 4096)}},
       L"FT_Write - General IO Error...\nThe file was not sent completely: all 70000 bytes of the file reached the "
       L"device, but only 4096 of the 16384 closing zero bytes did. Check the device and its cable, then send the file "
       L"again.",
       kHeader + 70000 + 4096},
      {{{L"ZAGRUZCHIK_STANDIN_FAIL", L"FT_SetBaudRate=7"}},
       L"FT_SetBaudRate - Invalid Baud Rate (status 7)...",
       0},
  };
  const Bytes data = Put("track.mp3", 70000);
  const Bytes stream = expected::Stream("track   ", data);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.settings.begin()->first.begin(), c.settings.begin()->first.end()));
    fs::remove(output_);
    fs::remove(log_);
    Program program(app_, Env(c.settings));
    ASSERT_TRUE(program.Form());
    program.ChooseFile((dir_.path() / "track.mp3").wstring());
    program.Click(IDC_BUTTON1);
    const Box box = program.TakeBox();
    EXPECT_EQ(box.title, L"Error");
    EXPECT_EQ(box.text, c.text);
    EXPECT_TRUE(WaitFor([&] { return Idle(program); }));
    EXPECT_EQ(Captured(), Bytes(stream.begin(), stream.begin() + static_cast<long>(c.bytes_received)));
  }
}

// A file error escapes the handler: the default box with the application's title, and the
// window stays open.
TEST_F(Form1Test, FileErrorInTheDefaultBox) {
  Program program(app_, Env());
  ASSERT_TRUE(program.Form());
  program.ChooseFile((dir_.path() / "not there.mp3").wstring());  // accepted by the dialog
  EXPECT_EQ(Text(program.Control(IDC_EDIT1)), L"not there.mp3");
  program.Click(IDC_BUTTON1);
  const Box box = program.TakeBox();
  EXPECT_EQ(box.title, L"Zagruzchik");
  EXPECT_EQ(box.text, L"File not found.");
  EXPECT_TRUE(WaitFor([&] { return Idle(program); }));
  EXPECT_EQ(program.WaitForExit(300ms), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(IsWindowVisible(program.Form()));
}

// A click on the window's surface empties the name field; Transmit then does nothing.
TEST_F(Form1Test, ClickOnTheSurfaceClearsTheName) {
  Put("a.mp3", 10);
  Program program(app_, Env());
  const HWND form = program.Form();
  ASSERT_TRUE(form);
  program.ChooseFile((dir_.path() / "a.mp3").wstring());
  ASSERT_EQ(Text(program.Control(IDC_EDIT1)), L"a.mp3");
  PostMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageW(form, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ASSERT_TRUE(WaitFor([&] { return Text(program.Control(IDC_EDIT1)).empty(); }));
  program.Click(IDC_BUTTON1);
  Sleep(300);
  EXPECT_TRUE(Idle(program));
  EXPECT_EQ(Calls(), "");
}

// --help and --version answered in a box, an unknown option refused in one; no window opens.
TEST_F(Form1Test, HelpVersionAndUnknownOptionsWithoutTheWindow) {
  const struct {
    const wchar_t* arguments;
    std::wstring text;  // the box's text, or its start
    DWORD status;
  } cases[] = {
      {L"--help", L"Usage: Zagruzchik.exe [FILE]...\n", 0},
      {L"--version", L"Zagruzchik.exe 1.", 0},
      {L"--bogus x.mp3", L"Unknown option \"--bogus\"; 'Zagruzchik.exe --help' shows the usage.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    Program program(app_, Env(), c.arguments);
    const Box box = program.TakeBox();
    EXPECT_EQ(box.title, L"Zagruzchik");
    EXPECT_EQ(box.text.rfind(c.text, 0), 0u) << Narrow(box.text);
    EXPECT_EQ(program.WaitForExit(60s), c.status);
    EXPECT_TRUE(TopLevelWindows(program.Id(), L"", L"Загрузчик").empty());
    EXPECT_EQ(Calls(), "");
  }
}

// A file named on the command line that cannot be sent is said at once in the status area;
// a name with bidirectional or C1 control characters is escaped there and in the box, which
// shows it as text.
TEST_F(Form1Test, AFileArgumentThatCannotBeSentIsSaidAtOnce) {
  fs::create_directories(dir_.path() / L"a\u202Eb.mp3");
  fs::create_directories(dir_.path() / L"a\u009Bb.mp3");
  const std::wstring folder = dir_.path().wstring();
  const struct {
    std::wstring file;     // after the folder
    std::wstring shown;    // the name as the texts give it
    std::wstring problem;  // what the status area says of it after the name
    std::wstring box;      // what Transmit's box says; none for a folder, which is no choice
  } cases[] = {
      {L"missing.mp3", L"missing.mp3", L" cannot be sent: the file was not found", L"File not found."},
      {L"none\\a.mp3", L"none\\a.mp3", L" cannot be sent: its folder was not found", L"Invalid filename."},
      {L"a\u202Eb.mp3", L"a\\u202eb.mp3", L" contains no .mp3 files", L""},
      {L"a\u009Bb.mp3", L"a\\u009bb.mp3", L" contains no .mp3 files", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.file));
    Program program(app_, Env(), L"\"" + folder + L"\\" + c.file + L"\"");
    ASSERT_TRUE(program.Form());
    const std::wstring status = Text(program.Control(IDC_STATUS));
    // The line as the texts give it, or, too long for the area's rows, with the path's middle
    // left out; the words after the path stay, and nothing of the name is shown raw.
    const std::wstring line = status.substr(0, status.find(L"\r\n"));
    const std::wstring whole = L"\"" + folder + L"\\" + c.shown + L"\"" + c.problem;
    EXPECT_TRUE(line == whole || (line.starts_with(L"\"C:") && Contains(line, L"…") &&
                                  line.ends_with(L"\"" + c.problem)))
        << Narrow(status);
    EXPECT_EQ(status.find_first_of(L"\u202E\u009B"), std::wstring::npos) << Narrow(status);
    if (c.box.empty()) continue;
    program.Click(IDC_BUTTON1);
    EXPECT_EQ(program.TakeBox().text, c.box);
    EXPECT_EQ(Calls(), "");
  }
  // With other files, Transmit's one box names it, escaped.
  Put(L"a.mp3", 10);
  Program program(app_, Env(), L"\"" + folder + L"\\a.mp3\" \"" + folder + L"\\x\u202E.mp3\"");
  ASSERT_TRUE(program.Form());
  program.Click(IDC_BUTTON1);
  EXPECT_EQ(program.TakeBox().text,
            L"Nothing was sent: 1 of 2 files cannot be sent.\n\nx\\u202e.mp3: File not found.\n\nChoose the files "
            L"again without them, or put right what is said of each.");
  EXPECT_EQ(Calls(), "");
}

// Without ftd2xx.dll the loader refuses the program before any window.
TEST_F(Form1Test, RefusesToStartWithoutTheDriver) {
  const fs::path alone = dir_.path() / "alone";
  fs::create_directories(alone);
  fs::copy_file(app_ / "Zagruzchik.exe", alone / "Zagruzchik.exe");
  Program program(alone, {});
  bool window = false;
  WaitFor(
      [&] {
        window = window || !TopLevelWindows(program.Id(), L"", L"Загрузчик").empty();
        return program.WaitForExit(0ms) != STILL_ACTIVE;
      },
      15s);
  EXPECT_EQ(program.WaitForExit(0ms), static_cast<DWORD>(STATUS_DLL_NOT_FOUND));
  EXPECT_FALSE(window);
}

// The dialog offers the last name again; a cancel, or a path too long for its 260-character
// buffer, changes neither the name field nor the file that is sent.
TEST_F(Form1Test, FileDialogCancelAndTooLongPath) {
  const Bytes data = Put("a.mp3", 300);
  const std::wstring chosen = (dir_.path() / "a.mp3").wstring();
  Program program(app_, Env());
  ASSERT_TRUE(program.Form());
  program.ChooseFile(chosen);

  auto [dialog, field] = program.OpenFileDialog();
  EXPECT_TRUE(WaitFor([&] { return Contains(Text(field), L"a.mp3"); }, 3s)) << Text(field).size();
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
  EXPECT_EQ(Text(program.Control(IDC_EDIT1)), L"a.mp3");

  const std::wstring folder = dir_.path().wstring() + L"\\";
  program.ChooseFile(folder + std::wstring(260 - folder.size(), L'x'));  // 260 characters
  EXPECT_EQ(Text(program.Control(IDC_EDIT1)), L"a.mp3");
  program.Click(IDC_BUTTON1);
  ASSERT_TRUE(WaitFor([&] { return DeviceClosed(); }));
  EXPECT_EQ(Captured(), expected::Stream("a       ", data));
}

}  // namespace
