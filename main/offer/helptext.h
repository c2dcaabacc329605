// The help text of the "?" button, as much of it as a message box can show.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace offer {

// The help file of the program folder.
inline QString HelpFileName() { return QStringLiteral("zevir.tes"); }

// The most characters (code points) a character cluster shows: a letter and
// 30 marks on it, more than any writing puts on one letter. Laying out a
// letter with thousands of marks takes the text layout seconds, and they
// would show as one smudge anyway.
inline constexpr int kMostInCluster = 31;

// A line with each of its character clusters (a letter and the marks and
// joined characters that go with it, as the text layout groups them) cut
// to its first kMostInCluster characters; a character is never split.
// Where what is left of a cut cluster would join the next cluster, a
// kClusterSeparator stands between them.
inline constexpr QChar kClusterSeparator = u'\u200B';  // zero-width space
QString ShortClusters(QStringView line);

// What laying out a text takes a message box, in plain characters: each
// character (a surrogate pair is one) counts 1, and each change of writing
// (script) or of writing direction from one character to the next counts
// kRunCost more. The text layout splits a line into runs of one writing and
// one direction, and each run takes it about as long as a few characters
// more: a text of a Latin and a Hebrew letter in turn takes it six times as
// long as plain text. A character that no font has (a control character
// other than the tab, one of private use, one not assigned, half a
// surrogate pair) counts kRunCost more too, and so does one beyond the
// first 65,536 (an emoji, a letter of an old writing), which few fonts
// have: the text layout looks for it through the fonts.
inline constexpr int kRunCost = 5;
int LayoutCost(QStringView text);

// The most the help box lays out, as LayoutCost counts: more than a screen
// of plain text, and a box of any text shows within a fraction of a second.
inline constexpr int kMostLayoutCost = 4000;

// The text the help box shows of the help file's text (its beginning, when
// `cut` says the file goes on after it): its lines, each followed by CR LF,
// from the first on, as many whole lines as fit in `rows` rows, a line taking
// the rows `rowsOf` gives (a line wider than the box takes several), and
// together costing no more than kMostLayoutCost. The lines that do not fit
// are left out (and not measured); when not even the first line fits, the
// box shows as many whole character clusters of its beginning as fill the
// rows within that cost (its first cluster at least). The last line of a
// text that was cut is left out, unless it is the only one: it may end
// anywhere. A line separator (U+2028) starts a new line in the box, so it
// ends a line here as a line end does. Each line is shown as ShortClusters
// gives it.
QString HelpBoxText(QStringView text, bool cut, int rows, const std::function<int(QStringView)>& rowsOf);

}  // namespace offer
