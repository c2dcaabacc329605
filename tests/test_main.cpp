// Runs every test inside one application object: offscreen unless a platform
// was chosen, on an X server when QT_QPA_PLATFORM is "xcb".
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/aside.h"
#include "platform/fonts.h"
#include "platform/system.h"

// The X server ctest gave this test ("id:<display number>,slots:1"), when it
// gave one: the test runs there.
static void TakeTheGivenDisplay() {
    const QByteArray given = qgetenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
    for (const QByteArray& field : given.split(','))
        if (field.startsWith("id:")) qputenv("DISPLAY", ":" + field.mid(3));
}

// A test that ends the program asks the application to quit, outside any
// event loop: the request stays, and every later modal box or dialog would
// return at once. After such a test the application's loop runs once, which
// takes the request back.
class EndedProgramReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (vplat::EndProgramCount() == ends_) return;
        ends_ = vplat::EndProgramCount();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    int ends_ = 0;
};

int main(int argc, char** argv) {
    TakeTheGivenDisplay();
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndedProgramReset);
    const int code = RUN_ALL_TESTS();
    if (!vplat::aside::AwaitWorksLeft(std::chrono::seconds(2))) std::_Exit(code);
    return code;
}
