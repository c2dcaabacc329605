// The last-key path file "filenev.txt" of the program folder: one line, the
// full path of the key file the filtering program saved last, followed by
// CR LF. The filtering and printing programs preset their open dialogs from
// it.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

inline QString LastKeyPathFileName() { return QStringLiteral("filenev.txt"); }

// The path the file holds: its whole first line (a comma in a folder name
// stays part of the path), with blanks at both ends and quotes around it
// removed. nullopt when the file cannot be read; an empty text when it is
// empty.
std::optional<QString> ReadLastKeyPath(const QString& file);

// Where an open dialog starts for a recorded path: the folder up to and
// including the last path separator ("/" or "\"), and the name after it. A
// path without a separator is a name alone (the folder stays as it was).
struct DialogPreset {
    QString folder;  // empty: keep the dialog's folder
    QString name;
};
DialogPreset PresetFromPath(QStringView path);

// Where a key open dialog starts: the folder and the name of the key saved
// last, as the last-key path file of the program folder records them. The
// program folder when the file records no folder or cannot be read; no name
// (the dialog keeps the one it had) when it cannot be read.
struct KeyDialogStart {
    QString folder;
    std::optional<QString> name;
};
KeyDialogStart KeyOpenDialogStart(const QString& programFolder);

// Records the path of the key file saved last. The file is made writable
// for its owner first; it is written whole or not at all.
bool WriteLastKeyPath(const QString& file, const QString& keyFilePath);
