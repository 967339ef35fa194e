// The texts of the window's status area, free of any toolkit: whether the converter is
// attached, how the last upload ended, what keeps a chosen file from being sent. UTF-8,
// through Tr. What the device will call the file is name_preview.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "attached_device.h"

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

// A chosen file that cannot be sent: the path as it was given and its name (UTF-8), and the
// file layer's error on opening it, or none for a file too large (2 GiB or more).
struct UnsendableFile {
  std::string file;
  std::string name;
  std::optional<FileErrorKind> error;
};
// What keeps chosen files (count of them) from being sent, said as soon as they are chosen:
// one by its path and why, several by their names, as many as the line holds.
std::string ChosenFilesProblemText(const std::vector<UnsendableFile>& files, size_t count);
// A folder (its path, UTF-8) was chosen that holds no .mp3 file.
std::string NoMp3FilesText(const std::string& folder);
// Transmit sent nothing: refused of count files cannot be sent.
std::string RefusedFilesText(size_t refused, size_t count);
// The box that says so: for each such file its name (UTF-8; "" where the reason names it)
// and the reason (full sentences, outside text in them escaped). Without a final full stop,
// which the box adds.
struct RefusedFileLine {
  std::string name;
  std::string reason;
};
std::string RefusedFilesBoxText(const std::vector<RefusedFileLine>& files, size_t count);

// Why the session should wait while file (its name, UTF-8) is sent: Windows shows it when the
// user logs off or shuts down during an upload.
std::string SessionWaitText(const std::string& file);

// Several files chosen: "3 files, 11.2 MiB: track01.mp3, track02.mp3, …"; names: the files'
// names (UTF-8, escaped here), total: their bytes together.
std::string ChosenFilesText(const std::vector<std::string>& names, uint64_t total);

// Which file of a run is on its way: "2 of 12".
std::string FileOfFilesText(size_t number, size_t count);

// How a run of several files ended: sent of count went out (bytes in seconds); stopped_in
// or failed_in the name (UTF-8) of the file it ended in, failure that file's ResultText.
struct RunOutcome {
  size_t count = 0;
  size_t sent = 0;
  uint64_t bytes = 0;
  double seconds = 0;
  std::string stopped_in;
  std::string failed_in;
  std::string failure;
};
// "12 of 12 sent, 48.1 MiB in 9:05", "5 of 12 sent; stopped in track06.mp3",
// "3 of 12 sent; track04.mp3 failed:" and the failure on a line of its own.
std::string RunResultText(const RunOutcome& outcome);

// The question before a run whose files would get the same name on the device. groups:
// for each group the name field (as NameFieldText gives it) and the files' names (UTF-8).
struct SameNameGroup {
  std::string field;
  std::vector<std::string> files;
};
std::string SameNameQuestion(const std::vector<SameNameGroup>& groups);
// Nothing was sent because the user answered No.
std::string SameNameRefusedText();

// The converter chooser's texts: its title, what it asks, and a converter's three columns.
std::string ConverterChooserTitle();
std::string ConverterChooserQuestion(size_t count);
std::string ConverterChooserCancel();
// The chooser's button that chooses every converter that may be chosen.
std::string ConverterChooserAll();
std::string ConverterSerialText(const AttachedDevice& converter);
std::string ConverterPlaceText(const AttachedDevice& converter);
// Whether it can be opened, or, for one that shares its serial number with another of those
// listed, that it cannot be told apart.
std::string ConverterAccessText(const AttachedDevice& converter, const std::vector<AttachedDevice>& listed);
// The run's window beside the main window, a row per converter: its title and its columns'
// headings.
std::string RunWindowTitle();
enum class RunColumn { Converter, Place, File, Progress, State };
std::string RunColumnHeading(RunColumn column);
// Where the upload goes when several converters are attached: "to A5XK3RJT", or
// "to A5XK3RJT, B7Q2LMNP" when it goes to several of them.
std::string ConverterTargetText(const std::vector<std::string>& serials);
// The chosen converter went before the upload started.
std::string ConverterGoneText(const std::string& serial);
// Another converter with the chosen one's serial number came before the upload started.
std::string ConverterTwinText(const std::string& serial);
