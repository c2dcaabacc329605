// Makes the flush of a written file to the disk fail, as a failing disk
// does (an I/O error), for this process while it lives: the flush of every
// file, or only of the files written into `folder` (a save writes a
// temporary file beside the file it replaces). Every test program that uses
// it flushes through it.
#pragma once

#include <QString>

class FlushFault {
public:
    explicit FlushFault(const QString& folder = {});
    ~FlushFault();
    FlushFault(const FlushFault&) = delete;
    FlushFault& operator=(const FlushFault&) = delete;
    // The flushes made while it lived, and how many of them failed.
    int flushes() const;
    int failures() const;
};
