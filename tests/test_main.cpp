// Runs every test inside one application object, without a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/fonts.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    vplat::PrepareHeadlessRun(QStringLiteral("varmola-tests"));
    QApplication app(argc, argv);
    vplat::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
