/*
 * The Linux settings for the command line: its first field set to true, Linux command-line hints,
 * the help text for listing devices, the help paragraph on sending to several converters and on
 * Ctrl-C, and the text for exit statuses 129 and 130.
 */
#include "sender_platform.h"

const SenderPlatform kSenderPlatform = {
    true,
    HintAudience::LinuxCommandLine,
    "List the attached FTDI devices: description, serial\n"
    "number, USB bus and address, and whether this user\n"
    "may open them or another program holds them",
    "; several converters (--all, or\n"
    "--serial given more than once) get the files at the same time. On a terminal\n"
    "a line on standard error shows the progress; the first Ctrl-C stops between\n"
    "blocks, the closing zero bytes still go out, and the files after it are not\n"
    "sent.\n\n",
    "  129  stopped because the terminal was closed (SIGHUP); the closing zero bytes\n"
    "       were sent\n"
    "  130  stopped by Ctrl-C (SIGINT) or SIGTERM; the closing zero bytes were sent\n",
};
