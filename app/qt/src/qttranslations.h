// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

// Qt's own texts (a field's context menu among them) in the user's language,
// from the catalogues Qt installs (Debian: qt6-translations-l10n). Where none
// is installed for that language, Qt's texts stay English.
void LoadQtTranslations(QCoreApplication& application);
