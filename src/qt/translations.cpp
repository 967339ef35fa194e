/*
 * Installs two translators on the application: Qt's own catalogue for the system locale, and the
 * program's compiled-in one for Russian or English. It then routes Tr through
 * QCoreApplication::translate, so code outside Qt gets the same texts.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "translation.h"

QString ProgramLanguage(const QStringList& ui_languages) {
  for (const QString& language : ui_languages) {
    if (language == "C" || language == "POSIX") return "ru";
    // "en-GB" and "pt_BR" both reduce to their lowercase primary code, "en" and "pt". A code other
    // than ru or en moves on to the next preference.
    const QString code = language.section('-', 0, 0).section('_', 0, 0).toLower();
    if (code == "ru" || code == "en") return code;
  }
  return "en";
}

void InstallTranslations(QCoreApplication& application) {
  const QLocale system = QLocale::system();
  // Owned by the application, which they serve until it ends.
  auto* qt = new QTranslator(&application);
  // If no catalogue loads, Qt's texts stay untranslated; the translator is still owned by the
  // application but never installed.
  if (qt->load(system, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  auto* own = new QTranslator(&application);
  if (own->load(":/translations/zagruzchik_" + ProgramLanguage(system.uiLanguages()) + ".qm"))
    QCoreApplication::installTranslator(own);
  SetTranslation([](const char* context, const char* source, const char* disambiguation) {
    return QCoreApplication::translate(context, source, disambiguation).toStdString();
  });
}
