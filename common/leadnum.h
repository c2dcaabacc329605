#pragma once

#include <QStringView>

// Reads the leading number of a text, as every number field of the programs
// is read: as much of a number as the text begins with, the rest ignored, and
// 0 when it begins with none.
//
// - Blanks (spaces and tabs) are skipped everywhere: before the number and
//   inside it, so " 1 . 5" reads 1.5 and "2 5" reads 25. Other white space
//   (line ends included) is not a blank and ends the number.
// - An optional "+" or "-" may come first.
// - Then digits, with "." as the only decimal point; a comma ends the number,
//   so "2,5" reads 2. A second "." ends the number too.
// - An exponent "E", "e", "D" or "d", with an optional sign, is taken only
//   when at least one digit follows it: "1e" and "1e+" read 1, "1e2" reads 100.
// - Reading stops at the first character that cannot continue the number;
//   the rest of the text is ignored ("12abc" reads 12).
// - A text that does not begin with a number reads 0: "", ".", "-", "abc".
// - "&H" and "&O" prefixes are not recognised ("&H10" reads 0).
// - A number beyond the range of a double reads as plus or minus infinity;
//   one too small to represent reads 0.
double Val(QStringView text);
