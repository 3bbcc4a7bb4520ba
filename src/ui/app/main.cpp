// Kavro: a viewer for XAF 3.1 audit files. Starts the main window and the (hidden) data window;
// `kavro FILE` starts the load of FILE at once; `kavro --version` prints the version.

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include "ui/app/main_window.h"
#include "ui/window/file_name.h"
#include "locale/locale_format.h"
#include "core/common/version.h"

namespace {

// The icon of every window: each size rendered from the installed SVG, embedded as a resource.
QIcon applicationIcon()
{
    QIcon icon;
    for (const QFileInfo& size : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) icon.addFile(size.filePath());
    return icon;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before the application object, which would need a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kavro %s\n", kavro::kVersion);
        return 0;
    }
    QApplication app(argc, argv);
    // The title is the program file's name before its first ".", capitalised: "Kavro".
    QString title = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().section('.', 0, 0).toLower();
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    QApplication::setApplicationDisplayName(title);
    QApplication::setOrganizationName("Kavro");  // where QSettings keeps the folders last used
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName("nl.kavro.Kavro");  // the task bar finds the icon by it on Wayland

    kavro::TfmDataview fmDataview(kavro::numberFormatFromEnvironment());
    kavro::TfmMainView fmMainView(fmDataview);
    fmMainView.show();
    // QApplication took its own options out of argv; the first argument left is the file, as bytes.
    if (argc > 1) {
        const QString file = kavro::fileNameFromBytes(argv[1]);
        QTimer::singleShot(0, &fmMainView, [&fmMainView, file] { fmMainView.openFile(file); });
    }
    return app.exec();
}
