// veld: the desktop client.
#include <QApplication>
#include <cstdio>

#include "desktop/app/keychain_secret_store.h"
#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/app/qt_dialogs.h"
#include "desktop/app/qt_settings.h"
#include "desktop/app/qt_translations.h"
#include "desktop/app/secret_settings.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veld"));
    // A missing Qt translation only prints a warning, and startup goes on.
    if (!veld::desktop::installQtTranslations(app))
        std::fprintf(stderr,
                     "veld: Qt's Traditional Chinese translations are not installed "
                     "(qt6-translations-l10n); Qt's own dialogs stay English\n");

    std::string error;
    const auto folder = veld::desktop::prepareProgramFolder(error);
    // An error from preparing the program folder is printed but does not stop startup; the window
    // is still built with the folder returned.
    if (!error.empty()) std::fprintf(stderr, "veld: %s\n", error.c_str());

    veld::desktop::QtSettingsStore storedSettings;
    veld::desktop::KeychainSecretStore secrets(QApplication::applicationName());
    // Its boxes are centred on the screen: some come before the window exists.
    veld::desktop::QtDialogs notices(nullptr);
    veld::desktop::SecretKeepingSettings settings(storedSettings, secrets, notices);
    // Runs before the main window is built, so the window only reads the settings after this step.
    settings.movePlainPassword();

    veld::desktop::MainWindow window(folder, settings);
    // A window that failed to build ends the program with status 1 before the event loop starts.
    if (!window.created()) return 1;
    // Queued, so quit runs from the event loop after the emitting call has returned.
    QObject::connect(&window, &veld::desktop::MainWindow::terminateRequested, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
