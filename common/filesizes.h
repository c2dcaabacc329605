// The most bytes the programs take of a file of each kind they read. Each
// bound lies far above any real file of its kind; a bigger file counts as a
// file that cannot be read, so that no file, whatever its size, holds a
// program for long or takes its memory. The programs save a file of a kind
// they read back within the same bound: a save that would write more fails
// and leaves the old file (see WriteLines).
#pragma once

#include <QtGlobal>

namespace filesize {

inline constexpr qsizetype kKiB = 1024;
inline constexpr qsizetype kMiB = 1024 * kKiB;

// Files of one line: the last-key path file "filenev.txt" (a path) and the
// print settings "bealltf.txt" (thirteen numbers).
inline constexpr qsizetype kOneLine = 16 * kKiB;
// An initialisation file ("win.ini"), the print system's settings files
// (its options files and client settings).
inline constexpr qsizetype kIni = 1 * kMiB;
// The mark pictures and the pointer icon; also the most their picture takes
// on the screen, at four bytes a pixel (2048 x 2048 pixels).
inline constexpr qsizetype kPicture = 16 * kMiB;
// The results file: one offer-table row number per line, at most 1000 rows.
inline constexpr qsizetype kResults = 1 * kMiB;
// The key description index "tippek.inf".
inline constexpr qsizetype kDescriptions = 4 * kMiB;
// An offer file: one offer row per line.
inline constexpr qsizetype kOffer = 4 * kMiB;
// Key files, factory key pattern files and the optimal list: the largest
// key that loads (32,767 rows of 20 picks) takes about 5.3 MB.
inline constexpr qsizetype kKey = 16 * kMiB;
// A printer's model file (PPD) as the print system hands it over: real
// ones take a few MB.
inline constexpr qsizetype kPrinterModel = 16 * kMiB;
// One answer of the print system, or of a printer, to a print run's
// request (a printer's attributes with all its papers take some hundred KB).
inline constexpr qsizetype kPrintAnswer = 4 * kMiB;
// The most a print's talk with the print system may grow the program by,
// whatever it is sent: the answers within their bounds take a few times
// their size once read.
inline constexpr qsizetype kPrintTalkMemory = 256 * kMiB;
// Of the help text only its beginning is read: more than a message box shows.
inline constexpr qsizetype kHelpShown = 64 * kKiB;

}  // namespace filesize
