/*
 * The Windows values of SenderPlatform: no driver diagnostics, hints worded for the Windows
 * command line, and the texts for --list, the help footer's tail and the stop statuses.
 */
#include "sender_platform.h"

// Aggregate initialisation: the values must stay in the order of SenderPlatform's members.
const SenderPlatform kSenderPlatform = {
    false,
    HintAudience::WindowsCommandLine,
    "List the attached FTDI converters as FTDI's driver\n"
    "lists them: description, serial number, location,\n"
    "and whether another program holds them",
    "; several converters (--all, or\n"
    "--serial given more than once) get the files at the same time. In a console\n"
    "window a line shows the progress; the first Ctrl-C, or closing the window,\n"
    "logging off or shutting down, stops between blocks, the closing zero bytes\n"
    "still go out, and the files after it are not sent.\n\n",
    "  129  stopped because the console window was closed, or the session ended; the\n"
    "       closing zero bytes were sent\n"
    "  130  stopped by Ctrl-C or Ctrl-Break; the closing zero bytes were sent\n",
};
