// The fonts the windows ask for by their old names, mapped onto fonts
// that a Debian desktop has.
#pragma once

#include <QFont>

namespace vplat {

// Registers the substitutions ("MS Sans Serif", "Fixedsys", "times new roman",
// "arial black"). Call once after the application object exists.
void InstallFontSubstitutions();

// The windows' font: MS Sans Serif 8.25 points, optionally bold.
QFont WindowFont(bool bold = false);

// The fixed-pitch "Fixedsys" font, regular, at this size: lists whose
// columns are laid out with blanks.
QFont FixedsysFont(double points = 9);

// The width of a text drawn in this font on the screen, in twips.
double TextWidthTw(const QFont& font, const QString& text);

}  // namespace vplat
