// The big keys the benchmarks read: rows of a given number of picks over 100
// events a pick, with every outcome code the key file knows (" H", " D",
// " V" and two digits).
#pragma once

#include <QStringList>

#include "common/keyfile.h"

inline QStringList KeyOfPicks(int rows, int picks) {
    static const char* const kOutcomes[] = {"H", "D", "V", "10", "02"};
    QStringList key;
    key.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QString row;
        row.reserve(picks * keyfile::kPickLength);
        for (int k = 0; k < picks; ++k)
            row += keyfile::MakePick(QString::number(10000 + k * 100 + (r * 7 + k * 13) % 100),
                                     QString::fromLatin1(kOutcomes[(r + k) % 5]));
        key << row;
    }
    return key;
}
