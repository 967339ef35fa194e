/*
 * Maps a transfer's result to the process exit status, and builds the --help table of statuses,
 * with the platform's stop statuses placed between the fixed ones and the notes on several files
 * and --list.
 */
#include "exit_status.h"

#include "sender_platform.h"

ExitStatus ExitStatusFor(TransferResult result, bool hung_up) {
  switch (result) {
    case TransferResult::Completed:
      return kExitSent;
    case TransferResult::Stopped:
      // A stop gives 129 when the terminal closed, else 130.
      return hung_up ? kExitHungUp : kExitStopped;
    case TransferResult::DeviceSetupFailed:
      return kExitDeviceSetup;
    case TransferResult::WriteFailed:
    case TransferResult::DeviceStalled:
      return kExitStreamCut;
    case TransferResult::NotStarted:
    case TransferResult::FileTooLarge:
    case TransferResult::FileChanged:
    case TransferResult::FileFailed:
      // A file that never started, and the file failures, fall through to status 1.
      break;
  }
  // A value outside the listed enumerators also reaches this line.
  return kExitFileOrArguments;
}

std::string ExitStatusHelp() {
  return std::string("Exit status:\n"
                     "  0    every file and its closing zero bytes were sent\n"
                     "  1    a file error (the file cannot be read, is too large or changed while it\n"
                     "       was sent), standard output that cannot be written, or bad arguments\n"
                     "  2    the device could not be found, chosen, opened or set up; nothing was sent\n"
                     "       (with several converters: one of them)\n"
                     "  3    the device failed while the file was sent; the stream was cut there\n") +
         kSenderPlatform.stop_statuses + "With several files or converters, the highest status of them.\n" +
         "--list ends with 0, with 1 when the listing cannot be written, or with 2 when\n"
         "USB cannot be searched.\n";
}
