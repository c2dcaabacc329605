// Runs every test inside one application object: offscreen unless a platform
// was chosen, on an X server when QT_QPA_PLATFORM is "xcb".
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>

#include "platform/fonts.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "These tests run on an X server, but DISPLAY is not set: "
                             "run them with 'bash scripts/dev.sh test', which starts one.\n");
        return 1;
    }
    vplat::KeepFreedMemory();
    vplat::PrepareHeadlessRun(QStringLiteral("varmola-tests"));
    QApplication app(argc, argv);
    vplat::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
