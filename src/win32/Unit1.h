// The main window: TForm1 and its one instance Form1, built from the dialog template
// IDD_FORM1, with the handlers of its buttons and of a click on its surface.
#pragma once

#include <windows.h>

#include <string>

class TForm1 {
 public:
  // Creates the window at its designed position and size and shows it with show_command.
  TForm1(HINSTANCE instance, int show_command);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return handle_; }

  void Button1Click(HWND sender);
  void Button2Click(HWND sender);
  void Button3Click(HWND sender);
  void BitBtn1Click(HWND sender);

  HWND Button1() const;
  HWND Edit1() const;
  HWND Button2() const;
  HWND ProgressBar1() const;
  HWND BitBtn1() const;

  // Idle: Transmit and File enabled, Stop disabled; Transferring: the reverse.
  void SetButtonsEnabled(bool idle);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnInitDialog();
  void OnCommand(int id, int code, HWND control);
  void OnClose();
  // Runs a handler; an error that escapes it is shown in the default error box.
  template <typename Handler>
  void Run(Handler handler);
  void UpdateScrollBars();
  void Scroll(int bar, int request);

  HWND handle_ = nullptr;
  SIZE extent_{};  // the area the controls occupy, in client pixels at scroll position 0
  bool updating_scroll_bars_ = false;
  bool in_transfer_ = false;
  bool close_requested_ = false;
  std::wstring last_file_name_;  // offered again by the next file dialog
};

extern TForm1* Form1;

