/*
 * Scales designed geometry by the font's height over its designed height, rounding each coordinate
 * to the nearest integer.
 */
#include "form_scaling.h"

#include <cmath>

namespace {

int MulDiv(int value, FormScale scale) {
  return static_cast<int>(std::lround(static_cast<double>(value) * scale.numerator / scale.denominator));
}

}  // namespace

FormScale FormScaleFor(int font_height, int logical_dpi) {
  // At 96 dpi, or without a usable font height, the scale stays 1/1; a 26-pixel font gives 26/13,
  // doubling every rect.
  if (logical_dpi == kDesignedDpi || font_height <= 0) return {};
  return {font_height, kDesignedFontHeight};
}

QRect Scaled(const QRect& rect, FormScale scale) {
  return {MulDiv(rect.x(), scale), MulDiv(rect.y(), scale), MulDiv(rect.width(), scale),
          MulDiv(rect.height(), scale)};
}

QSize Scaled(const QSize& size, FormScale scale) {
  return {MulDiv(size.width(), scale), MulDiv(size.height(), scale)};
}
