// Russian texts for a test's scope, from the table made from the translation file.
#pragma once

#include "russian_texts.h"
#include "translation.h"

class InRussian {
 public:
  InRussian() { SetTranslation(RussianText); }
  ~InRussian() { SetTranslation(nullptr); }
  InRussian(const InRussian&) = delete;
  InRussian& operator=(const InRussian&) = delete;
};
