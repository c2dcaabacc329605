// The help text of the "?" button, as much of it as a message box can show.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace offer {

// The help file of the program folder.
inline QString HelpFileName() { return QStringLiteral("zevir.tes"); }

// The text the help box shows of the help file's text (its beginning, when
// `cut` says the file goes on after it): its lines, each followed by CR LF,
// from the first on, as many whole lines as fit in `rows` rows, a line taking
// the rows `rowsOf` gives (a line wider than the box takes several). The
// lines that do not fit are left out; when not even the first line fits,
// the box shows as much of its beginning as fills the rows. The last line of
// a text that was cut is left out, unless it is the only one: it may end
// anywhere.
QString HelpBoxText(QStringView text, bool cut, int rows, const std::function<int(QStringView)>& rowsOf);

}  // namespace offer
