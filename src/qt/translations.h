// The window's language: Russian (the design's captions) or English, by the system's
// language; Qt's own translations for the system's language (the file dialog).
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// "ru" or "en" for the user's languages in order of preference (QLocale::uiLanguages):
// the first Russian or English one decides; no language set (C, POSIX) keeps the design's
// Russian, any other language gets English.
QString ProgramLanguage(const QStringList& ui_languages);

// Loads the translations for the system's language into the application, and makes them
// the ones Tr uses. Before the window is made.
void InstallTranslations(QCoreApplication& application);
