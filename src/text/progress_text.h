// The figures of an upload in progress, one formatter for the command line's progress line
// and the window's status area: percent, bytes sent of total, rate, time left. Words and
// number punctuation come through Tr (English without a translation).
#pragma once

#include <cstdint>
#include <string>

namespace progress_text {

// 4012345 -> "4,012,345".
std::string WithThousands(uint64_t value);
// 43.4 -> "0:43", 3725 -> "1:02:05".
std::string Duration(double seconds);
// Bytes per second as "92.1 KiB/s".
std::string Rate(double bytes_per_second);
// "1.8 of 4.0 MiB", in the unit that suits the total.
std::string Amounts(uint64_t sent, uint64_t total);
// A size alone: "11.2 MiB", "640.0 KiB", "300 B".
std::string Size(uint64_t bytes);
// " 25%  1.0 of 4.0 MiB  102.4 KiB/s  0:30 left"; the rate and the time left once a tenth
// of a second has passed and something was sent.
std::string Figures(uint64_t sent, uint64_t total, double seconds);
// How long a finished upload took: "6.7 s" under a minute, else as Duration.
std::string Elapsed(double seconds);

}  // namespace progress_text
