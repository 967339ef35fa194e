// The main window: the name field, File, Stop and Transmit, the progress bar and the
// file-open dialog, and their handlers.
#pragma once

#include <memory>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "form_behaviour.h"
#include "form_scaling.h"
#include "open_dialog.h"
#include "run_window.h"
#include "ui_Unit1.h"

// The window over Qt Widgets: a view of the form behaviour, which decides what each
// handler does.
class TForm1 : public QWidget, public Ui::TForm1, private FormView {
  Q_OBJECT

 public:
  explicit TForm1(std::unique_ptr<OpenDialog> dialog = std::make_unique<FileOpenDialog>(),
                  QWidget* parent = nullptr);

  // Transmit: the transfer procedure.
  void Button1Click() { Behaviour.Transmit(); }
  // File: choose the file to send.
  void Button2Click() { Behaviour.ChooseFile(); }
  // A left click on the window where no control takes it.
  void Button3Click() { Behaviour.SurfaceClick(); }
  // Stop.
  void BitBtn1Click() { Behaviour.Stop(); }
  // SIGTERM, SIGHUP, SIGINT: a running transfer ends as after Stop, trailer and all, and
  // the window closes once it has; the program ends. From then on no box is shown: their
  // texts go to standard error.
  void EndOnSignal();

  std::unique_ptr<OpenDialog> OpenDialog1;
  // The status area in the free space below the progress bar: no focus, no tab stop, and a
  // click on it is a click on the window's surface.
  QLabel* StatusArea = nullptr;
  // What the behaviour put into the status area, before it was fitted to the area's room.
  QString StatusAreaText() const { return status_area_text_; }
  // The run's window, made by the first run to several converters; nullptr until then.
  RunWindow* RunRows() const { return run_window_; }
  FormBehaviour Behaviour{*this};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Local files or folders dropped onto the window are chosen as with File.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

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
  void PrintDriverDiagnostic(const std::string& line) override;
  void ShowDeviceErrorBox(const std::string& text, FT_STATUS status) override;
  void ShowDefaultErrorBox(const std::string& text) override;
  void CloseWindow() override;
  void SetStatusAreaText(const std::string& text) override;
  void Post(std::function<void()> task) override;
  void RunLater(int milliseconds, std::function<void()> task) override;
  void ShowRunRows(const std::vector<RunRowText>& rows) override;
  void SetRunRowText(size_t row, const RunRowText& text) override;
  void SetRunRowProgress(size_t row, uint32_t position, uint32_t maximum) override;
  void ShowRunSummaryBox(const std::string& text) override;

  void ScaleControls();
  // Below the progress bar, across the free width; it scrolls with the controls.
  void PlaceStatusArea();
  // The status area's text in its room: every line shows, the last (the converter's) always;
  // one that would take too many rows is shortened in the middle.
  void ShowStatusAreaText();

  // The outer size the window asks for: 340 x 212 as designed, scaled like the controls.
  QSize designed_outer_size_{340, 212};
  FormScale scale_;
  bool surface_pressed_ = false;
  // A termination signal came: boxes are no longer shown.
  bool ending_ = false;
  bool outer_size_fitted_ = false;
  QString status_area_text_;  // as the behaviour said it
  // RunLater's timer and its task.
  QTimer later_;
  std::function<void()> later_task_;
  RunWindow* run_window_ = nullptr;
};

// The one main window, set by start-up.
extern TForm1* Form1;
