// The program's message boxes, their texts plain text (MessageBoxW has no markup).
#pragma once

#include <windows.h>

#include <string>

#include "ftd2xx_calls.h"

// The title of the running program, by its file's name: "Zagruzchik".
std::wstring ApplicationTitle();

// The device link's box: title "Error", error icon, one OK, modal for the whole program.
// The device link's text first, then what to do and reason: what the device tree says ("" for
// nothing).
void ShowDeviceErrorBox(const std::string& text, FT_STATUS status, const std::string& reason);

// The box for an error that escapes a handler: the text and a full stop, the
// application's title, the error icon, one OK.
void ShowDefaultErrorBox(HWND owner, const std::string& text);

// What the program says when asked (--help, --version): the application's title, the
// information icon, one OK.
void ShowInformationBox(const std::string& text);

// A question before an upload: the application's title, question icon, Yes and No, with No
// the default. True for Yes.
bool AskYesNoBox(HWND owner, const std::string& text);

// The one box at the end of a run to several converters that says what failed where: the
// application's title, error icon, one OK.
void ShowRunSummaryBox(HWND owner, const std::string& text);

// A problem that did not keep the file from being sent: the application's title, warning
// icon, one OK.
void ShowWarningBox(HWND owner, const std::string& text);
