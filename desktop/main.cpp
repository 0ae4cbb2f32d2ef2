// veld: the desktop client.
#include <QApplication>
#include <cstdio>

#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/app/qt_settings.h"
#include "desktop/app/qt_translations.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veld"));
    if (!veld::desktop::installQtTranslations(app))
        std::fprintf(stderr,
                     "veld: Qt's Traditional Chinese translations are not installed "
                     "(qt6-translations-l10n); Qt's own dialogs stay English\n");

    std::string error;
    const auto folder = veld::desktop::prepareProgramFolder(error);
    if (!error.empty()) std::fprintf(stderr, "veld: %s\n", error.c_str());

    veld::desktop::QtSettingsStore settings;
    veld::desktop::MainWindow window(folder, settings);
    if (!window.created()) return 1;
    QObject::connect(&window, &veld::desktop::MainWindow::terminateRequested, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
