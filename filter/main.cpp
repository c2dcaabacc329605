// Zuzeze: the key-filtering program.
#include <QApplication>

#include "filter/form1.h"
#include "platform/fonts.h"
#include "platform/system.h"

int main(int argc, char* argv[]) {
    vplat::KeepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zuzeze"));
    vplat::InstallFontSubstitutions();
    // Declared after app, so the window is destroyed before it, as Qt requires of widgets.
    zuzeze::Form1 form;
    form.Form_Load();
    form.show();
    return app.exec();
}
