// The user's language for the texts the program makes itself (the status area, the hints
// of the error boxes, the progress figures). Each text is looked up by its context and its
// English source through the translation the front end installs at start-up; without one,
// and in the command line, the texts stay English. lupdate collects the Tr calls.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

// context, source, disambiguation (or nullptr) -> the text in the user's language, UTF-8.
using TranslateFunction = std::function<std::string(const char* context, const char* source, const char* disambiguation)>;
void SetTranslation(TranslateFunction translate);

std::string Tr(const char* context, const char* source, const char* disambiguation = nullptr);

// pattern with %1 .. %9 replaced by args in order; any other "%" stays.
std::string Fill(const std::string& pattern, std::initializer_list<std::string> args);
