// The texts of a run to several converters at once in the window: each converter's row,
// what the status area says during and after the run, and the one box that says what failed
// where. UTF-8, through Tr; outside text (serial numbers, file names) escaped here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "status_area_texts.h"

// Which file of a run a row is at: "2 of 12: track02.mp3", or the name alone with one file.
std::string RunRowFileText(size_t number, size_t count, const std::string& name);

// The status area while the run goes on: "Sending to 3 converters".
std::string ConvertersSendingText(size_t converters);

// What became of one converter of the run: its serial number, where it is plugged in
// (ConverterPlaceText, "" when not known), its files (RunOutcome; failure: the box text of
// the fault, lines apart by "\n"), and the warnings of files that were sent all the same.
struct ConverterRunResult {
  std::string serial;
  std::string place;
  RunOutcome files;
  std::vector<std::string> warnings;
};

// Every file reached the converter.
bool ConverterGotEverything(const ConverterRunResult& result);

// The status area at the end of the run: "3 converters: 12 of 12 files sent to each,
// 48.1 MiB in 9:05", or which converters failed or were stopped. bytes: the files' length
// together; seconds: the run's.
std::string ConvertersResultText(const std::vector<ConverterRunResult>& results, uint64_t bytes, double seconds);

// The box at the end: for each converter that failed where and why, and the warnings; ""
// when there is nothing to say (every file sent, or stopped without a fault).
std::string ConvertersSummaryBoxText(const std::vector<ConverterRunResult>& results);
