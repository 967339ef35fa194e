// The texts of the window's status area, free of any toolkit: whether the converter is
// attached, how the last upload ended, what keeps a chosen file from being sent. UTF-8,
// through Tr. What the device will call the file is name_preview.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "file_layer.h"
#include "presence.h"
#include "transfer.h"

// One line about the converter, or "" for Unknown.
std::string PresenceText(Presence presence);

// How an upload ended, for its one-line result.
struct TransferOutcome {
  TransferResult result = TransferResult::NotStarted;
  std::optional<FileErrorKind> file_error;  // the upload ended with this file error
  std::string field;                        // the name field sent, UTF-8
  uint64_t sent = 0;                        // data bytes that reached the device
  uint64_t total = 0;                       // the file's length, once known
  bool data_started = false;                // the stream had begun (the size was announced)
  double seconds = 0;
};

// "Sent «track01 »: 600,000 bytes in 6.7 s", "Stopped after ...", or what went wrong;
// "" for an upload that did not start (an empty name).
std::string ResultText(const TransferOutcome& outcome);

// What keeps a chosen file from being sent, said as soon as it is chosen: file is the path
// as it was given (UTF-8), kind the file layer's error on opening it.
std::string ChosenFileProblemText(const std::string& file, FileErrorKind kind);

// Why the session should wait while file (its name, UTF-8) is sent: Windows shows it when the
// user logs off or shuts down during an upload.
std::string SessionWaitText(const std::string& file);
