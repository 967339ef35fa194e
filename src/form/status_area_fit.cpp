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
    taken[i] = fit[i] == LineFit::Shortened ? 1 : std::max<size_t>(1, rows[i]);
    total += taken[i];
  }
  while (total > room) {
    const auto most = std::max_element(taken.begin(), taken.end());
    if (*most <= 1) break;
    total -= *most - 1;
    *most = 1;
    fit[static_cast<size_t>(most - taken.begin())] = LineFit::Shortened;
  }
  return fit;
}
