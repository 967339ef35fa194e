// The run's own window while files go to several converters at once: a row per converter in
// a report-view list (its serial number, where it is plugged in, which file, a progress bar
// drawn in its cell, the figures and at the end the result), and below the list the texts of
// the row in focus in full. Beside the main window and owned by it, not modal; closing it
// hides it, and the next run to several shows it again.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "form_view.h"

class RunWindow {
 public:
  explicit RunWindow(HWND owner) : owner_(owner) {}
  RunWindow(const RunWindow&) = delete;
  RunWindow& operator=(const RunWindow&) = delete;

  // Fills the window with these rows, each bar empty, and shows it without taking the
  // focus from the main window: beside it, to its right where the screen has room, when it
  // was not shown; where the user left it when it was.
  void Show(const std::vector<RunRowText>& rows);
  void SetRowText(size_t row, const RunRowText& text);
  void SetRowProgress(size_t row, uint32_t position, uint32_t maximum);

  // For the message loop: Tab between the list and the texts, Escape closes.
  bool TakesDialogMessage(MSG* message) const;
  // nullptr before the first run to several.
  HWND Handle() const { return handle_; }

 private:
  struct Row {
    RunRowText text;
    uint32_t position = 0;
    uint32_t maximum = 0;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void Create();
  void Layout();
  // The size that shows every row up to ten, and where it goes beside the main window.
  void Place();
  void FitColumn(int column);
  void ShowCells(size_t row);
  void ShowDetails();
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
  void DrawBar(HDC dc, size_t row);

  HWND owner_;
  HWND handle_ = nullptr;
  HWND list_ = nullptr;
  HWND details_ = nullptr;  // the row in focus, every text in full
  HWND focus_ = nullptr;    // the control that had the focus when the window was left
  HFONT font_ = nullptr;
  int details_height_ = 0;  // in pixels, for its lines
  int average_character_ = 0;  // the font's average width, in pixels
  std::vector<Row> rows_;
};
