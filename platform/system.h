// Operating-system services the programs use: the program folder, a single
// running copy, starting programs and addresses, the clipboard, initialisation
// values, the wait pointer and ending the program.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QPixmap;

namespace vplat {

// --- Headless runs --------------------------------------------------------
// Before the application object exists: run without a display unless one
// was chosen, with a private runtime folder named after `name` when none is set.
void PrepareHeadlessRun(const QString& name);

// --- Memory ---------------------------------------------------------------
// Called first thing in every program: memory the program frees is kept for
// its next use instead of being handed back to the system at once (and
// taken again, page by page, a moment later). Printing makes and drops the
// same large buffers for every page; a key load takes the memory that the
// load before it left.
void KeepFreedMemory();

// --- Program folder -------------------------------------------------------
// The folder of the running executable, without a trailing "/".
QString AppPath();
// Tests point the programs at a folder of their own; an empty path restores
// the executable's folder.
void SetAppPath(const QString& folder);
// The path of a file of the program folder, found without regard to case
// ("XX.BMP" is also found as "xx.bmp"); the name may lead through folders
// of the program folder ("vkulcs/tippek.inf"), each also found without
// regard to case. What is not found keeps the name as given.
QString ProgramFile(const QString& name);
// A picture of the program folder (found as ProgramFile finds it), read as
// every file is read: only a plain file is read, so a named pipe in its place
// gives an empty picture, as a missing file does. So does a picture bigger
// than the bound on a picture file would take on the screen (see
// filesize::kPicture), which is not decoded. The file is read at every
// call, but decoded only when it changed: the calls share one picture.
QPixmap ProgramPicture(const QString& name);

// --- One running copy -----------------------------------------------------
// Tries to become the only running copy of `program` started from the
// current program folder. Returns false only when another running copy
// already holds it; of copies started together exactly one gets it. The
// claim is the kernel's lock on the lock file (InstanceLockPath) in the
// user's runtime folder, the temporary folder when there is none. Whatever
// a copy left there that can carry the lock (a lock file that is empty,
// names no process or a gone one, a file this user may only read, a
// folder) is claimed as it stands. What cannot carry it (a link, a pipe, a
// socket, a device, a file this user may not open) is removed, never
// followed nor waited on, and a lock file made in its place; a copy removes
// only what it examined there itself, so it never takes away another
// copy's fresh claim.
// Returns true without a claim only when no lock can be made at all (the
// runtime folder is missing or cannot be written, what stands at the
// lock's place cannot be removed, a folder there cannot be opened, the
// file system has no such locks); a claim whose text cannot be written (a
// full disk) is held all the same.
// The claim lasts until ReleaseInstance() or the end of the process; a copy
// that crashed leaves no claim behind. ReleaseInstance() removes the lock
// file while it still holds its lock; a folder stays.
bool ClaimInstance(const QString& program);
void ReleaseInstance();
// The lock file behind the claim (tests hold it to play the other copy).
QString InstanceLockPath(const QString& program);

// --- Starting programs and addresses --------------------------------------
// Starts a program without arguments and without waiting for it. Returns
// false when the file is missing or cannot be started.
bool StartProgram(const QString& path);
// Opens a web address or document with the desktop's handler. Returns a value
// above 32 on success and 2 on failure, as the programs expect.
int OpenAddress(const QString& address);
// Test hooks: replace what the two calls above do (an empty function
// restores the real behaviour).
void SetStartProgramHandler(std::function<bool(const QString&)> handler);
void SetOpenAddressHandler(std::function<int(const QString&)> handler);

// --- Clipboard ------------------------------------------------------------
// The clipboard text with every lone LF turned into CR LF.
QString ClipboardText();
// A text with every lone LF turned into CR LF, as the programs split text
// that a user typed or pasted.
QString WithCrLf(QStringView text);
// A text with CR LF and a lone CR turned into LF, as a text box shows it.
QString WithLf(QStringView text);
void SetClipboardText(const QString& text);

// --- Initialisation values ------------------------------------------------
// The value of `key` in `[section]` of an initialisation file, or "".
// A file name without a folder is looked up in the program folder. For
// "win.ini" that is missing there, the "intl" values come from the process
// locale ("sdecimal": the decimal separator of LC_NUMERIC). Section and key
// names match without regard to case; a value is cut to 254 characters.
QString ReadIniValue(const QString& section, const QString& key, const QString& file);
// The system's decimal separator, as "win.ini" reports it.
QString DecimalSeparator();

// --- Wait pointer ---------------------------------------------------------
// Shows the hourglass while it lives; the normal pointer comes back on every
// way out of the scope.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};
bool HourglassShown();

// --- Ending the program ---------------------------------------------------
// Closes every window and leaves the event loop at once; nothing is asked.
void EndProgram();
// How many times EndProgram ran (tests look at it).
int EndProgramCount();

}  // namespace vplat
