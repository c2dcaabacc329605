// A paper as a failure message gives it: its name, size and four margins in
// points, to ten digits, or as many as asked (17 tell every double apart).
#pragma once

#include <QString>

#include <string>

#include "platform/paper.h"

namespace vtest {

inline std::string PaperText(const vplat::Paper& p, int digits = 10) {
    return QStringLiteral("\"%1\" %2 x %3, margins left %4 top %5 right %6 bottom %7")
        .arg(p.name)
        .arg(p.size.width(), 0, 'g', digits)
        .arg(p.size.height(), 0, 'g', digits)
        .arg(p.margins.left(), 0, 'g', digits)
        .arg(p.margins.top(), 0, 'g', digits)
        .arg(p.margins.right(), 0, 'g', digits)
        .arg(p.margins.bottom(), 0, 'g', digits)
        .toStdString();
}

}  // namespace vtest
