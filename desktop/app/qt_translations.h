// Qt's own texts (the buttons of message boxes and button rows, the file and print dialogs) in
// Traditional Chinese, the language of the interface.
#pragma once

#include <QCoreApplication>

namespace veld::desktop {

// Installs Qt's Traditional Chinese translations on the application. False when they are not
// installed (the Debian package qt6-translations-l10n): Qt's texts then stay English.
bool installQtTranslations(QCoreApplication& app);

}  // namespace veld::desktop
