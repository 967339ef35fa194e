// The main window: TForm1 and its one instance Form1, built from the dialog template
// IDD_FORM1, with the handlers of its buttons and of a click on its surface.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include <string>

#include "form_behaviour.h"
#include "run_window.h"

// The window over the Win32 API: a view of the form behaviour, which decides what each
// handler does.
class TForm1 : private FormView {
 public:
  // Creates the window at its designed position and size and shows it with show_command.
  TForm1(HINSTANCE instance, int show_command);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return handle_; }

  void Button1Click(HWND) { Behaviour.Transmit(); }
  void Button2Click(HWND) { Behaviour.ChooseFile(); }
  void Button3Click(HWND) { Behaviour.SurfaceClick(); }
  void BitBtn1Click(HWND) { Behaviour.Stop(); }

  HWND Button1() const;
  HWND Edit1() const;
  HWND Button2() const;
  HWND ProgressBar1() const;
  HWND BitBtn1() const;
  HWND StatusArea() const;
  // For the message loop: the keys that move between the controls of either window.
  bool TakesDialogMessage(MSG* message);

  FormBehaviour Behaviour{*this};

 private:
  // FormView
  std::u16string NameText() override;
  void SetButtonsState(ButtonsState state) override;
  void StartProgress(uint32_t maximum) override;
  void SetProgressPosition(uint32_t position) override;
  void ShowWarning(const std::string& text) override;
  void SetNameText(const std::filesystem::path& text) override;
  void HideProgress() override;
  std::vector<std::filesystem::path> AskForFiles() override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::vector<size_t>> ChooseConverters(const std::vector<AttachedDevice>& converters,
                                                      const std::vector<size_t>& preselected) override;
  void PrintDriverDiagnostic(const std::string&) override {}  // the vendor's driver gives none
  void ShowDeviceErrorBox(const std::string& text, FT_STATUS status) override;
  void ShowDefaultErrorBox(const std::string& text) override;
  void CloseWindow() override;
  void SetStatusAreaText(const std::string& text) override;
  void ShowRunRows(const std::vector<RunRowText>& rows) override;
  void SetRunRowText(size_t row, const RunRowText& text) override;
  void SetRunRowProgress(size_t row, uint32_t position, uint32_t maximum) override;
  void ShowRunSummaryBox(const std::string& text) override;
  // Queued for the window's thread, which runs one task per kRunTask message.
  void Post(std::function<void()> task) override;
  void RunPostedTask();
  // On the window's timer.
  void RunLater(int milliseconds, std::function<void()> task) override;

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnInitDialog();
  void OnCommand(int id, int code, HWND control);
  void OnDropFiles(HDROP drop);
  void UpdateScrollBars();
  // The status area reaches to the client area's right and bottom edges.
  void FitStatusArea();
  // The status area's text in its room: every line shows, the last (the converter's) always;
  // one that would take too many rows is shortened in the middle.
  void ShowStatusAreaText();
  void Scroll(int bar, int request);
  // While a transfer runs, Windows is told why the session should wait (a shutdown block
  // reason naming the file); called after each handler that may start or end one.
  void UpdateSessionBlock();

  HWND handle_ = nullptr;
  SIZE extent_{};  // the area the controls occupy, in client pixels at scroll position 0
  bool updating_scroll_bars_ = false;
  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;
  std::wstring last_file_name_;  // offered again by the next file dialog
  std::function<void()> later_task_;  // RunLater's
  std::string status_area_text_;  // as the behaviour said it, UTF-8
  std::string session_file_;  // the file that the shutdown block reason names; "": none is set
  std::optional<RunWindow> run_window_;  // made with this window, shown for a run to several
};

extern TForm1* Form1;

