// The destination a print goes to: the printer `lp` would print on (the
// print system's default, or the one the user names as the default), with
// the options kept for it; and the print system's settings files, which are
// checked before the print system is asked.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/printconnection.h"
#include "platform/printsystem.h"

namespace vplat::printsystem {

// Why a settings file of the print system cannot be read without holding
// the print run: it is there but no plain file (the print system would
// wait on a pipe for ever, or read a device without end), or bigger than
// any such file is. Nothing for a file that is missing or a plain file
// within the bound.
QString UnreadableSettingsFile(const QString& path);

// The destination `lp` prints on: the print system's own choice of the
// default, with the options kept for it. Without one, the reason.
Destination DefaultDestination(Connection& connection, Talk& talk, QString* reason);

}  // namespace vplat::printsystem
