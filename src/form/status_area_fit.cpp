/*
 * Decides which status-area lines show whole, shortened to one row or not at all, and shortens one
 * line to a width test the caller gives. FitLines works only on row counts; the window then calls
 * ShortenedToFit for each line that FitLines marked Shortened.
 */
#include "status_area_fit.h"

#include <algorithm>

std::vector<LineFit> FitLines(const std::vector<size_t>& rows, size_t room) {
  std::vector<LineFit> fit(rows.size(), LineFit::Whole);
  room = std::max<size_t>(1, room);
  for (size_t i = room - 1; i + 1 < rows.size(); ++i) fit[i] = LineFit::LeftOut;
  std::vector<size_t> taken(rows.size(), 0);
  size_t total = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (fit[i] == LineFit::LeftOut) continue;
    if (rows[i] == kLineTooWide) fit[i] = LineFit::Shortened;
    // An empty line, reported as 0 rows, still takes a row.
    taken[i] = fit[i] == LineFit::Shortened ? 1 : std::max<size_t>(1, rows[i]);
    total += taken[i];
  }
  // Example: rows {3, 1, 2} and room 3 give a total of 6. The 3 becomes 1 (total 4), then the 2
  // becomes 1 (total 3).
  while (total > room) {
    const auto most = std::max_element(taken.begin(), taken.end());
    if (*most <= 1) break;
    total -= *most - 1;
    *most = 1;
    fit[static_cast<size_t>(most - taken.begin())] = LineFit::Shortened;
  }
  return fit;
}

namespace {

// text with its part [from, from + length) shortened to its first and last characters, kept
// of them in all, around "…"; the largest kept for which fits holds, or none.
std::u16string ShortenedPart(const std::u16string& text, size_t from, size_t length,
                             const std::function<bool(const std::u16string&)>& fits) {
  const auto shortened = [&](size_t kept) {
    return text.substr(0, from + (kept + 1) / 2) + u"\u2026" + text.substr(from + length - kept / 2);
  };
  // Binary search for the largest kept that fits. Kept 0 is returned even when it does not fit.
  size_t low = 0, high = length;  // shortened(high) would not fit
  while (low + 1 < high) {
    const size_t middle = (low + high) / 2;
    (fits(shortened(middle)) ? low : high) = middle;
  }
  return shortened(low);
}

}  // namespace

std::u16string ShortenedToFit(const std::u16string& line, const std::function<bool(const std::u16string&)>& fits) {
  if (fits(line)) return line;
  size_t word = 0, word_length = 0;
  for (size_t start = 0; start < line.size();) {
    // A word runs up to the next space. The strict > keeps the first of equally long words.
    const size_t end = std::min(line.find(u' ', start), line.size());
    if (end - start > word_length) {
      word = start;
      word_length = end - start;
    }
    start = end + 1;
  }
  const std::u16string shorter = ShortenedPart(line, word, word_length, fits);
  if (fits(shorter)) return shorter;
  return ShortenedPart(line, 0, line.size(), fits);
}
