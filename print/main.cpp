// Varprinto: the coupon-printing program.
#include <QApplication>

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
    return app.exec();
}
