// Varprinto: the coupon-printing program.
#include <QApplication>

#include <chrono>
#include <cstdlib>

#include "platform/aside.h"
#include "platform/fonts.h"
#include "platform/system.h"
#include "print/form1.h"

int main(int argc, char* argv[]) {
    vplat::KeepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varprinto"));
    vplat::InstallFontSubstitutions();
    varprinto::Form1 form;
    form.Form_Load();
    form.show();
    const int code = app.exec();
    // A print's talk the window gave up on may still be tidying up (its job
    // being cancelled): it ends before anything it may use is destroyed, or
    // the program ends at once.
    if (!vplat::aside::AwaitWorksLeft(std::chrono::seconds(2))) std::_Exit(code);
    return code;
}
