// The window is designed for 96 pixels per inch, where its font is 13 pixels high; at any
// other setting its controls grow or shrink with the font's height.
#pragma once

#include <QRect>
#include <QSize>

struct FormScale {
  int numerator = 1;    // the font's height here
  int denominator = 1;  // the font's height as designed
};

inline constexpr int kDesignedDpi = 96;
inline constexpr int kDesignedFontHeight = 13;

FormScale FormScaleFor(int font_height, int logical_dpi);
QRect Scaled(const QRect& rect, FormScale scale);
QSize Scaled(const QSize& size, FormScale scale);
