// A temporary program folder for one test: the data files the programs
// read, a win.ini with the decimal point, and the platform hooks scripted
// (message boxes, file dialogs, the print system's password window).
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/password.h"
#include "platform/system.h"

class ProgramFolder {
public:
    explicit ProgramFolder(const QString& decimal = QStringLiteral(".")) {
        vplat::SetAppPath(dir_.path());
        vplat::MsgBoxScript::enable();
        vplat::MsgBoxScript::clear();
        vplat::FileDialogScript::enable();
        vplat::FileDialogScript::clear();
        vplat::PasswordScript::enable();
        vplat::PasswordScript::clear();
        vplat::ReleaseInstance();
        for (const char* name : {"XX.BMP", "xxz.bmp", "hand.ico", "zevir.tes", "varmolaweb.png"})
            QFile::copy(QStringLiteral(VARMOLA_SOURCE_DIR "/data/") + QLatin1String(name),
                        dir_.filePath(QLatin1String(name)));
        if (!decimal.isNull()) writeWinIni(QStringLiteral("[intl]\r\nsDecimal=") + decimal + QStringLiteral("\r\n"));
    }
    ~ProgramFolder() {
        vplat::ReleaseInstance();
        vplat::SetAppPath(QString());
    }

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    void writeWinIni(const QString& text) const {
        QFile f(file(QStringLiteral("win.ini")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toLatin1());
    }

private:
    QTemporaryDir dir_;
};
