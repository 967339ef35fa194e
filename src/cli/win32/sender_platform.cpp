#include "sender_platform.h"

const SenderPlatform kSenderPlatform = {
    false,
    HintAudience::WindowsCommandLine,
    ". In a console window a line shows\n"
    "the progress; the first Ctrl-C, or closing the window, stops between blocks,\n"
    "the closing zero bytes still go out, and the files after it are not sent.\n\n",
    "  129  stopped because the console window was closed; the closing zero bytes\n"
    "       were sent\n"
    "  130  stopped by Ctrl-C or Ctrl-Break; the closing zero bytes were sent\n",
};
