/*
 * Keeps one Row per converter, in the order given, and updates it from that converter's worker
 * reports. For each file these come as FileStarting, then Started and Progress for the file's
 * data, then FileEnded, and ConverterEnded comes last. Text renders a row's current state, and
 * Sent and Total feed the combined progress. Results, StatusText and SummaryBoxText summarise the
 * rows' ConverterRunResults, and clock_ supplies the seconds for each file's figures and the run's
 * duration.
 */
#include "converter_rows.h"

#include <utility>

#include "fault_texts.h"
#include "name_preview.h"
#include "printable_text.h"
#include "progress_text.h"

namespace {

// A row's text is one line.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // A text of only spaces, or an empty one, gives "".
  return first == std::string::npos ? "" : text.substr(first);
}

// What a run to one converter shows in its boxes for the file's end, in their order.
std::string BoxTexts(const TransferEnd& end, const std::string& error) {
  std::string text;
  const auto add = [&text](const std::string& box) {
    // Empty boxes are skipped and the rest are joined by single newlines: device errors first,
    // then the fault, then the file error box or else error.
    if (!box.empty()) text += (text.empty() ? "" : "\n") + box;
  };
  for (const DeviceError& device_error : end.device_errors) add(device_error.Text());
  if (end.fault) add(FaultText(*end.fault));
  add(end.file_error ? FileErrorBoxText(*end.file_error) : error);
  return text;
}

}  // namespace

ConverterRows::ConverterRows(const std::vector<AttachedDevice>& converters, std::vector<File> files,
                             StatusAreaLogic::Clock clock)
    : files_(std::move(files)), clock_(std::move(clock)), run_started_(clock_()) {
  for (const AttachedDevice& converter : converters) {
    Row row;
    row.result.serial = converter.serial;
    row.result.place = ConverterPlaceText(converter);
    row.result.files.count = files_.size();
    rows_.push_back(std::move(row));
  }
}

std::vector<RunRowText> ConverterRows::Texts() const {
  std::vector<RunRowText> texts;
  for (size_t row = 0; row < rows_.size(); ++row) texts.push_back(Text(row));
  return texts;
}

RunRowText ConverterRows::Text(size_t index) const {
  const Row& row = rows_[index];
  RunRowText text;
  text.converter = PrintableUsbString(row.result.serial);
  text.place = row.result.place;
  // The file column appears once a file has started or the converter has ended, numbered from 1:
  // file index 2 shows as file 3.
  if (row.in_file || row.file > 0 || row.ended) text.file = RunRowFileText(row.file + 1, files_.size(), files_[row.file].name);
  if (row.in_data) text.figures = Trimmed(progress_text::Figures(row.sent, row.total, clock_() - row.started));
  text.failed = !row.result.files.failed_in.empty();
  // Until the converter ends, the result column shows the last failure flattened to one line, or
  // "" if there was none.
  text.result = row.ended ? row.said : OneLine(row.failure);
  return text;
}

// The per-file counters restart. started holds the file's start until Started replaces it with the
// data's start, and last is rebuilt for this file alone.
void ConverterRows::FileStarting(size_t index, size_t file) {
  Row& row = rows_[index];
  row.file = file;
  row.in_file = true;
  row.in_data = false;
  row.sent = 0;
  row.total = 0;
  row.started = clock_();
  row.last = TransferOutcome();
  row.last.field = PreviewName(files_[file].announced).field;
}

void ConverterRows::Started(size_t index, uint32_t length) {
  Row& row = rows_[index];
  row.in_data = true;
  row.total = length;
  row.started = clock_();
  row.last.total = length;
  row.last.data_started = true;
}

void ConverterRows::Progress(size_t index, uint32_t sent) {
  rows_[index].sent = sent;
  rows_[index].last.sent = sent;
}

void ConverterRows::Warning(size_t index, const std::string& text) {
  rows_[index].result.warnings.push_back(text);
}

void ConverterRows::FileEnded(size_t index, const TransferEnd& end, const std::string& error) {
  Row& row = rows_[index];
  row.in_file = false;
  row.in_data = false;
  row.last.result = end.result;
  if (end.file_error) row.last.file_error = end.file_error->error.kind();
  row.last.seconds = clock_() - row.started;
  RunOutcome& files = row.result.files;
  // Bytes sent count even for a stopped or failed file. in_file is cleared above, so Sent no
  // longer adds row.sent on top of them.
  files.bytes += row.last.sent;
  const std::string& name = files_[row.file].name;
  // Only a file with no file error, no escaped error and a result of Completed or Stopped avoids
  // the failure branch; any other result counts as a failure.
  if (!end.file_error && error.empty() && end.result == TransferResult::Completed) {
    ++files.sent;
  } else if (!end.file_error && error.empty() && end.result == TransferResult::Stopped) {
    files.stopped_in = name;
  } else {
    files.failed_in = name;
    row.failure = BoxTexts(end, error);
    // As the status area would say it when the fault has no box.
    if (row.failure.empty()) row.failure = ResultText(row.last);
    files.failure = row.failure;
  }
}

void ConverterRows::ConverterEnded(size_t index) {
  Row& row = rows_[index];
  row.ended = true;
  row.result.files.seconds = clock_() - run_started_;
  // With one file the row gives that file's failure or its ResultText; with several it gives
  // RunResultText for the whole run. Warnings follow on the same line.
  if (!row.result.files.failed_in.empty() && files_.size() < 2) {
    row.said = OneLine(row.failure);
  } else if (files_.size() < 2) {
    row.said = ResultText(row.last);
  } else {
    row.said = OneLine(RunResultText(row.result.files));
  }
  for (const std::string& warning : row.result.warnings) row.said += " " + OneLine(warning);
}

bool ConverterRows::AllEnded() const {
  for (const Row& row : rows_) {
    if (!row.ended) return false;
  }
  return true;
}

uint64_t ConverterRows::Sent() const {
  uint64_t sent = 0;
  // Ended files count through files.bytes, and the file in progress through row.sent.
  for (const Row& row : rows_) sent += row.result.files.bytes + (row.in_file ? row.sent : 0);
  return sent;
}

uint64_t ConverterRows::Total() const {
  uint64_t length = 0;
  for (const File& file : files_) length += file.length;
  // Each converter receives every file, so two files of 3 and 2 bytes sent to 4 converters give
  // 20.
  return length * rows_.size();
}

std::vector<ConverterRunResult> ConverterRows::Results() const {
  std::vector<ConverterRunResult> results;
  for (const Row& row : rows_) results.push_back(row.result);
  return results;
}

std::string ConverterRows::StatusText() const {
  // Total divided back by the row count is one converter's share; with no rows 0 is passed, so
  // nothing divides by zero.
  return ConvertersResultText(Results(), rows_.empty() ? 0 : Total() / rows_.size(), clock_() - run_started_);
}

std::string ConverterRows::SummaryBoxText() const { return ConvertersSummaryBoxText(Results()); }
