#include "exit_status.h"

#include <csignal>

ExitStatus ExitStatusFor(TransferResult result, int stop_signal) {
  switch (result) {
    case TransferResult::Completed:
      return kExitSent;
    case TransferResult::Stopped:
      return stop_signal == SIGHUP ? kExitHungUp : kExitStopped;
    case TransferResult::DeviceSetupFailed:
      return kExitDeviceSetup;
    case TransferResult::WriteFailed:
    case TransferResult::DeviceStalled:
      return kExitStreamCut;
    case TransferResult::NotStarted:
    case TransferResult::FileTooLarge:
    case TransferResult::FileChanged:
      break;
  }
  return kExitFileOrArguments;
}

const char* const kExitStatusHelp =
    "Exit status:\n"
    "  0    the whole file and the closing zero bytes were sent\n"
    "  1    a file error (the file cannot be read, is too large or changed while it\n"
    "       was sent) or bad arguments\n"
    "  2    the device could not be found, opened or set up; nothing was sent\n"
    "  3    the device failed while the file was sent; the stream was cut there\n"
    "  129  stopped because the terminal was closed (SIGHUP); the closing zero bytes\n"
    "       were sent\n"
    "  130  stopped by Ctrl-C (SIGINT) or SIGTERM; the closing zero bytes were sent\n"
    "--list ends with 0, or with 2 when USB cannot be searched.\n";
