// The texts of the window's status area, free of any toolkit: what the device will call
// the file, whether the converter is attached, and how the last upload ended. UTF-8,
// through Tr.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "file_layer.h"
#include "transfer.h"

// The name field's eight characters as the device will show them, and what of the name
// text did not make it there.
struct NamePreview {
  std::string field;          // the eight characters, UTF-8
  bool empty = false;         // no name text: Transmit does nothing
  bool nothing_left = false;  // the eight are all spaces
  bool cut = false;           // more than eight characters were left for the field
  std::string dropped_tail;   // the last four characters when they are no extension (".mp3"), UTF-8
  bool replaced = false;      // a character that Windows-1251 lacks became "?"
};

NamePreview PreviewName(std::u16string_view name);
// «track01 » between guillemets, so that trailing spaces show; control and bidirectional
// characters escaped (Printable).
std::string Guillemets(const std::string& field);
// "Name on the device: «track01 »", with what was lost in parentheses.
std::string NamePreviewText(const NamePreview& preview);

// Whether a converter with the description the transfer opens is on USB.
enum class Presence {
  Unknown,           // not looked yet, or USB cannot be searched: nothing is said
  Absent,            // no FTDI converter
  OtherDescription,  // FTDI converters, none with the description
  NoPermission,      // an FTDI converter that this user may not open (its description may be unknown)
  Attached,
};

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
