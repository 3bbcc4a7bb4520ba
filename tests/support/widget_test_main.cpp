// The main of the widget tests: a QApplication on the offscreen platform, then every test.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Kavro");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
