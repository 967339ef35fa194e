// The rows of a run to several converters, on the window's thread: what each converter's
// worker told, as its row's texts and progress, and what became of each at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "attached_device.h"
#include "converters_run_texts.h"
#include "form_view.h"
#include "status_area_logic.h"
#include "status_area_texts.h"
#include "transfer.h"

class ConverterRows {
 public:
  // converters: in the rows' order; files: each file's name (UTF-8) and the name it is
  // announced under, and its length as it was when the run started.
  struct File {
    std::string name;
    std::u16string announced;
    uint64_t length = 0;
  };
  ConverterRows(const std::vector<AttachedDevice>& converters, std::vector<File> files,
                StatusAreaLogic::Clock clock = StatusAreaLogic::SteadySeconds);

  std::vector<RunRowText> Texts() const;
  RunRowText Text(size_t row) const;
  // The row's progress bar: sent of total bytes of the file being sent (0 of 0 before its data).
  uint64_t RowSent(size_t row) const { return rows_[row].sent; }
  uint64_t RowTotal(size_t row) const { return rows_[row].total; }

  // The row's worker's reports, in the order it made them.
  void FileStarting(size_t row, size_t file);
  void Started(size_t row, uint32_t length);
  void Progress(size_t row, uint32_t sent);
  void Warning(size_t row, const std::string& text);
  // error: what escaped the transfer (its end is then empty), or "".
  void FileEnded(size_t row, const TransferEnd& end, const std::string& error);
  void ConverterEnded(size_t row);

  bool AllEnded() const;
  // The data bytes that reached the converters, all of them together, of the run's.
  uint64_t Sent() const;
  uint64_t Total() const;
  // The status area's text and the summary box's (ConvertersSummaryBoxText) once all ended.
  std::string StatusText() const;
  std::string SummaryBoxText() const;

 private:
  struct Row {
    ConverterRunResult result;
    size_t file = 0;
    bool in_file = false;     // between FileStarting and its end
    bool in_data = false;     // the file's data has started
    uint64_t sent = 0;        // of the file being sent
    uint64_t total = 0;
    double started = 0;       // the file's data (its start before that)
    std::string failure;      // the last failure's box text, lines apart by "\n"
    bool ended = false;
    std::string said;         // the row's result once it ended
    TransferOutcome last;     // the last file's, for a run of one file
  };
  std::vector<ConverterRunResult> Results() const;

  std::vector<File> files_;
  StatusAreaLogic::Clock clock_;
  double run_started_;
  std::vector<Row> rows_;
};
