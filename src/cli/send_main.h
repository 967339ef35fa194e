// zagruzchik-send as a function: what main runs, and what the tests call.
#pragma once

// Parses the arguments, sends the file (or lists the devices) and returns the exit status.
int SendMain(int argc, const char* const* argv);
