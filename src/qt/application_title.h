// The application's title, as the desktop and the default error box show it.
#pragma once

#include <QString>

// The program file's name without its folder and without everything from its first full
// stop on; the first character as stored, the rest in lower case.
QString ApplicationTitle(const QString& program_path);
