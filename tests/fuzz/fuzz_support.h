// Shared by the fuzz targets: taking choices and text from the input bytes,
// and failing loudly when a property does not hold.
//
// A failed check prints what went wrong and aborts, so libFuzzer keeps the
// input as a crash file and our own driver ends with a non-zero exit.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/textfile.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const QString& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition,
                 detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// Makes a text printable on one line in a failure report: control
// characters as \xNN, the rest as it is.
inline QString Shown(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

inline QString Shown(const QStringList& list) {
    QStringList shown;
    for (const QString& s : list) shown << Shown(s);
    return QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The input read front to back: single bytes for choices, then the rest.
class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next byte, 0 once the input is used up.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool atEnd() const { return pos_ >= size_; }
    std::size_t left() const { return size_ - pos_; }

    QByteArrayView rest() {
        const QByteArrayView r(reinterpret_cast<const char*>(data_) + pos_, qsizetype(size_ - pos_));
        pos_ = size_;
        return r;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Clipboard and file texts reach the programs either as Unicode (the
// clipboard) or as code page 1250 bytes (files); the fuzz targets try both.
inline QString Decode(QByteArrayView bytes, bool codePage) {
    return codePage ? FromCp1250(bytes) : QString::fromUtf8(bytes);
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                    \
    do {                                                                 \
        if (!(condition)) ::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (0)
