/*
 * Turns per-converter run results into the window's row and status texts and the end-of-run box.
 * Each converter falls into one class: failed if it has a failed file, else stopped if it did not
 * get every file, else complete. Both the status text and the box are built from this classing.
 * File names are shortened to kNameColumns and made printable before they appear.
 */
#include "converters_run_texts.h"

#include "printable_text.h"
#include "progress_text.h"
#include "translation.h"

namespace {

// The most of a file's name a row or a line shows.
constexpr size_t kNameColumns = 32;

std::string Serials(const std::vector<const ConverterRunResult*>& results) {
  std::string list;
  for (const ConverterRunResult* result : results) list += (list.empty() ? "" : ", ") + PrintableUsbString(result->serial);
  return list;
}

// "B7Q2LMNP, bus 1, address 7": a converter in the box.
std::string ConverterName(const ConverterRunResult& result) {
  const std::string serial = PrintableUsbString(result.serial);
  // When the place is not known, only the serial shows.
  return result.place.empty() ? serial : Fill(Tr("Box", "%1, %2"), {serial, result.place});
}

}  // namespace

std::string RunRowFileText(size_t number, size_t count, const std::string& name) {
  const std::string shown = Printable(ShortenedInTheMiddle(name, kNameColumns));
  // With one file or none there is no "1 of 1". For example, number 2 and count 12 give "2 of 12:
  // track02.mp3".
  if (count < 2) return shown;
  return Fill(Tr("Status", "%1 of %2: %3"), {std::to_string(number), std::to_string(count), shown});
}

std::string ConvertersSendingText(size_t converters) {
  return Fill(Tr("Status", "Sending to %1 converters"), {std::to_string(converters)});
}

bool ConverterGotEverything(const ConverterRunResult& result) {
  // A converter needs both every file sent and no failed file to count as complete.
  return result.files.sent == result.files.count && result.files.failed_in.empty();
}

std::string ConvertersResultText(const std::vector<ConverterRunResult>& results, uint64_t bytes, double seconds) {
  const std::string converters = std::to_string(results.size());
  std::vector<const ConverterRunResult*> failed;
  std::vector<const ConverterRunResult*> stopped;
  for (const ConverterRunResult& result : results) {
    // A failure takes precedence, so a converter with a failed file is never also listed as
    // stopped.
    if (!result.files.failed_in.empty()) {
      failed.push_back(&result);
    } else if (!ConverterGotEverything(result)) {
      stopped.push_back(&result);
    }
  }
  const size_t complete = results.size() - failed.size() - stopped.size();
  if (complete == results.size()) {
    // The first result's count fills both numbers. With no results, the text reads "0 of 0".
    const std::string count = std::to_string(results.empty() ? 0 : results.front().files.count);
    return Fill(Tr("Status", "%1 converters: %2 of %3 files sent to each, %4 in %5"),
                {converters, count, count, progress_text::Size(bytes), progress_text::Elapsed(seconds)});
  }
  std::string parts;
  // Parts are joined with "; ". For example, 3 converters with one failed give "3 converters:
  // every file sent to 2 of them; failed: B7Q2".
  const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : "; ") + part; };
  if (complete > 0) add(Fill(Tr("Status", "every file sent to %1 of them"), {std::to_string(complete)}));
  if (!failed.empty()) add(Fill(Tr("Status", "failed: %1"), {Serials(failed)}));
  if (!stopped.empty()) add(Fill(Tr("Status", "stopped: %1"), {Serials(stopped)}));
  return Fill(Tr("Status", "%1 converters: %2"), {converters, parts});
}

std::string ConvertersSummaryBoxText(const std::vector<ConverterRunResult>& results) {
  size_t failed = 0;
  std::string details;
  for (const ConverterRunResult& result : results) {
    if (!result.files.failed_in.empty()) {
      ++failed;
      const std::string file = Printable(ShortenedInTheMiddle(result.files.failed_in, kNameColumns));
      // A blank line separates converters, and the failure text follows on its own line.
      details += "\n\n" + Fill(Tr("Box", "%1: %2 failed:"), {ConverterName(result), file}) + "\n" + result.files.failure;
    }
    // Warnings are listed even for a converter that failed, each under the converter's name.
    for (const std::string& warning : result.warnings) details += "\n\n" + ConverterName(result) + ":\n" + warning;
  }
  // With no failure and no warning there is no box, and the empty text says so.
  if (details.empty()) return "";
  // failed counts converters, not files: one failure among three gives "Sending failed on 1 of 3
  // converters:".
  const std::string head =
      failed > 0 ? Fill(Tr("Box", "Sending failed on %1 of %2 converters:"),
                        {std::to_string(failed), std::to_string(results.size())})
                 : Tr("Box", "Every file was sent, but not everything went well:");
  return head + details;
}
