// The one-line help texts the main window's status panel shows while the
// mouse moves over a control. Texts are shown exactly as they stand here,
// blanks included.
#pragma once

#include <QString>
#include <utility>
#include <vector>

// Pairs of (control name, hover text); the option arrays have one text for
// all their elements.
const std::vector<std::pair<QString, QString>>& MainHoverTexts();
