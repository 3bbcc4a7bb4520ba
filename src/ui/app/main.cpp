// Kavro: a viewer for XAF 3.1 audit files. Starts the main window and the (hidden) data window.

#include <QApplication>
#include <QFileInfo>

#include "ui/app/main_window.h"
#include "locale/locale_format.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The title is the program file's name before its first ".", capitalised: "Kavro".
    QString title = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().section('.', 0, 0).toLower();
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    QApplication::setApplicationDisplayName(title);

    kavro::TfmDataview fmDataview(kavro::numberFormatFromEnvironment());
    kavro::TfmMainView fmMainView(fmDataview);
    fmMainView.show();
    return app.exec();
}
