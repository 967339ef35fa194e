// The texts of the file layer's errors, rendered from its records (IoError): the file
// layer's own texts ("File not found", "I/O error 5 (Input/output error)") as they are, its
// refusals ("\"p\" is not a regular file (a pipe)") in the user's language.
#pragma once

#include <exception>
#include <string>

#include "file_errors.h"

// The error's text, without a final full stop.
std::string FileErrorText(const IoError& error);
// An exception's text: an IoError's rendered, any other's own.
std::string ErrorText(const std::exception& error);
// How standard output is named where a file name would be: "standard output".
std::string StandardOutputName();
// A file error as the command line says it: the error's text and a full stop, then the file
// it is about (which: as the user gave it) unless the error's text names it or name_it is
// false, then for a missing folder which one, then the consequence (what the device
// received) when there is one.
std::string FileErrorReportText(const IoError& error, const std::string& consequence, const std::string& which,
                                bool writing, bool name_it);
