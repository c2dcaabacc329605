// A file far bigger than any file the programs take, made without writing
// it: its bytes read as NUL and it takes no room on the disk.
#pragma once

#include <QFile>
#include <QString>

inline constexpr qint64 kGiB = qint64(1) << 30;

// What stood at the path before goes first.
inline bool MakeHugeFile(const QString& path, qint64 size = kGiB) {
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}
