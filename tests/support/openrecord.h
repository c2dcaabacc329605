// Keeps the paths of the files this process opens by name (through the C
// library's open(), as libraries such as the print system's client do)
// whose last part is one of a few names, while it lives. Every test program
// opens through it.
#pragma once

#include <QString>
#include <QStringList>

class OpenRecord {
public:
    explicit OpenRecord(QStringList names);
    ~OpenRecord();
    OpenRecord(const OpenRecord&) = delete;
    OpenRecord& operator=(const OpenRecord&) = delete;
    // The paths opened so far, from every thread, in order.
    QStringList paths() const;
};
