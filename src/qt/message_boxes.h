// The two kinds of error box the window shows.
#pragma once

#include <string>

#include <QString>

#include "ftd2xx_calls.h"

class QWidget;

// The device link's box: title "Error", error icon, one OK button that Enter and Escape
// both press; application-modal.
void ShowDeviceErrorBox(const std::string& text, FT_STATUS status);

// The box for an error that escaped a handler: the text and a full stop, titled with the
// application's title, error icon, one OK button.
void ShowDefaultErrorBox(QWidget* parent, const QString& text);

// A problem that did not keep the file from being sent: the application's title, warning
// icon, one OK button.
void ShowWarningBox(QWidget* parent, const QString& text);
