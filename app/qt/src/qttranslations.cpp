// SPDX-License-Identifier: MIT
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void LoadQtTranslations(QCoreApplication& application)
{
    // The application owns the catalogue: it must outlive every text read from it.
    auto* catalogue = new QTranslator(&application);
    // QLocale() is the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
    // tried as sk_SK, then sk.
    if (catalogue->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(catalogue);
    else
        delete catalogue;
}
