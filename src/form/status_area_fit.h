// How the status area's lines share its rows, the same in both windows: the last line (the
// converter's) always shows, the others wrapped where there is room, else shortened in the
// middle to one row.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// A line that does not fit the area's width even wrapped (a word wider than it).
constexpr size_t kLineTooWide = std::numeric_limits<size_t>::max();

enum class LineFit { Whole, Shortened, LeftOut };

// rows: the rows each line takes wrapped to the area's width, or kLineTooWide; room: the rows
// the area holds. Shortened to one row: the lines too wide, then the ones that take the most
// rows (the first of equals), until all fit. With more lines than rows, those before the last
// that find no row are left out.
std::vector<LineFit> FitLines(const std::vector<size_t>& rows, size_t room);

// A line Shortened to one row, fits(text) telling whether text fits it: its longest word (as
// a rule a file's name) loses its middle to "…" first, so that the words around it stay, and
// only when that is not enough the line itself does.
std::u16string ShortenedToFit(const std::u16string& line, const std::function<bool(const std::u16string&)>& fits);
