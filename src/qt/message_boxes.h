// The kinds of box the window shows, their texts always plain text.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "ftd2xx_calls.h"

class QWidget;

// The device link's box: title "Error", error icon, one OK button that Enter and Escape
// both press; application-modal. Its text is DeviceErrorBoxText.
void ShowDeviceErrorBox(const std::string& text, FT_STATUS status);
// The device link's text first, then what to do and what the system says about the
// converter, each a paragraph.
QString DeviceErrorBoxText(const std::string& text, FT_STATUS status);

// What the system says about the converter after a failure with status; "" for nothing.
using DeviceErrorReason = std::function<std::string(FT_STATUS status)>;
// What the device box puts in its last paragraph (nothing until this is called).
void SetDeviceErrorReason(DeviceErrorReason reason);

// The box for an error that escaped a handler: the text and a full stop, titled with the
// application's title, error icon, one OK button.
void ShowDefaultErrorBox(QWidget* parent, const QString& text);

// What failed where at the end of a run to several converters: the application's title,
// error icon, one OK button.
void ShowRunSummaryBox(QWidget* parent, const QString& text);

// A problem that did not keep the file from being sent: the application's title, warning
// icon, one OK button.
void ShowWarningBox(QWidget* parent, const QString& text);

// A question before an upload: the application's title, question icon, Yes and No, with No
// the default and Escape's. True for Yes.
bool AskYesNoBox(QWidget* parent, const QString& text);

// Closes the box shown now, if there is one, as its OK would.
void CloseShownBox();
// The text of a box that is no longer shown (the program is ending) on standard error: each
// line after the application's name, escaped.
void PrintBoxText(const QString& text);
