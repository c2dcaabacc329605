/*
 * Builds the window fonts by family name and measures text in twips, relying on substitutes
 * registered with Qt for families the system lacks.
 */
#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QStringList>

#include "platform/twips.h"

namespace vplat {

// Qt tries the substitutes in the order given, and only when the named family is missing. Call
// this before creating fonts, since one already resolved may keep its old match.
void InstallFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Fixedsys"),
                               {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("times new roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("arial black"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QFont WindowFont(bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

QFont FixedsysFont(double points) {
    QFont f(QStringLiteral("Fixedsys"));
    f.setPointSizeF(points);
    f.setBold(false);  // not the bold of a window font
    return f;
}

// This is the advance, where following text would start, not the bounds of the ink.
double TextWidthTw(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text) * kTwipsPerPixel;
}

}  // namespace vplat
