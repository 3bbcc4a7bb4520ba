// The data window on its own, offscreen.

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/window/data_window.h"

namespace kavro {
namespace {

TEST(DataWindow, EscClosesWhatIsOpenOverTheWindowButNeverTheWindow)
{
    // Both tests give the window the same number format, with a comma.
    TfmDataview data(NumberFormat{","});
    data.show();
    // Wherever the focus is: the window, a grid, the overview's memo.
    for (QWidget* at : {static_cast<QWidget*>(&data), static_cast<QWidget*>(data.cxGrid3DBTableView1),
                        static_cast<QWidget*>(data.Mdata)}) {
        // Any failure is labelled with the object name of the widget that took the key.
        SCOPED_TRACE(at->objectName().toStdString());
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_TRUE(data.isVisible());
        // The key neither hides the window nor gives it another result.
        EXPECT_EQ(data.result(), QDialog::Rejected);  // never ended
    }
    // A dialog owned by the window stands for anything opened over it, and Escape must close only
    // that one.
    QDialog over(&data);
    over.show();
    QTest::keyClick(&over, Qt::Key_Escape);
    EXPECT_FALSE(over.isVisible());
    EXPECT_TRUE(data.isVisible());
    // The window's close button still closes it.
    data.close();
    EXPECT_FALSE(data.isVisible());
}

TEST(DataWindow, TheControleMemoShowsAScrollBarOnlyWhenItsLinesDoNotFit)
{
    TfmDataview data(NumberFormat{","});
    data.resize(1280, 640);
    // The control memo is on this page, which must be current before show for the memo and its bar
    // to become visible.
    data.PageControl1->setCurrentWidget(data.tsCheck);
    data.show();
    QScrollBar* bar = data.Memo1->verticalScrollBar();
    // A single line fits, so no scroll bar should show.
    data.Memo1->setPlainText("Aantal transactieregels: geteld 6");
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    QStringList lines;
    // Sixty lines are more than the memo's height can show.
    for (int i = 0; i < 60; ++i) lines << QString("Controle %1").arg(i);
    data.Memo1->setPlainText(lines.join('\n'));
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    // There is a range to scroll, not only a bar that is shown.
    EXPECT_GT(bar->maximum(), 0);
}

}  // namespace
}  // namespace kavro
