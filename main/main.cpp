// Varmolaweb: the offer, marking and key-building program.
#include <QApplication>

#include "main/form1.h"
#include "platform/fonts.h"
#include "platform/system.h"

// Font substitutions are installed before the form is built; when Form_Load returns false the
// program ends with 0, showing no window.
int main(int argc, char* argv[]) {
    vplat::KeepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varmolaweb"));
    vplat::InstallFontSubstitutions();
    Form1 form;
    if (!form.Form_Load()) return 0;
    form.show();
    return app.exec();
}
