// Keeps the paths of the files this process opens by name (through the C
// library's open(), as libraries such as the print system's client do)
// whose last part is one of a few names, while it lives. Every test program
// opens through it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs `action` once, in the thread that opens, just before this process
// next opens `path` by name with all of `flags` set: what another process
// does between two steps of this one is done there. For a process of one
// thread (a forked copy): it takes no lock.
void BeforeNextOpen(const QByteArray& path, int flags, void (*action)());

class OpenRecord {
public:
    explicit OpenRecord(QStringList names);
    ~OpenRecord();
    OpenRecord(const OpenRecord&) = delete;
    OpenRecord& operator=(const OpenRecord&) = delete;
    // The paths opened so far, from every thread, in order.
    QStringList paths() const;
};
