#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Text files of the programs: Windows code page 1250 (Central European),
// lines ending in CR LF.
//
// Every reader here opens a file the same way: only a plain file (or a link
// to one) is read. A named pipe, a device, a folder or a socket counts as a
// file that cannot be read, and reading never waits for a writer.
//
// A file read as text says its encoding by a byte-order mark at its start:
// UTF-8 (EF BB BF), UTF-16 little endian (FF FE) or big endian (FE FF); the
// mark itself is not part of the text. A file without a mark is code page
// 1250. Files are always written in code page 1250.

// Encodes a text in code page 1250, one byte for every character (a surrogate
// pair is one character), so the columns of a row keep their places. A
// character that has no byte in the code page becomes the byte 0x1A, not "?";
// so do invisible formatting characters (zero-width and direction marks,
// variation selectors, the byte order mark) and a lone surrogate.
QByteArray ToCp1250(QStringView text);

// Decodes code page 1250 bytes. The five byte values the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) decode to the control characters
// of the same number, which ToCp1250 writes back as the same bytes.
QString FromCp1250(QByteArrayView bytes);

// The text of a file's bytes: UTF-8 or UTF-16 after a byte-order mark (a
// malformed sequence becomes U+FFFD), code page 1250 without one.
QString DecodeText(QByteArrayView bytes);

// The bytes of a plain file (or of the file a link leads to); nullopt when
// it is missing, cannot be read, or is anything but a plain file.
std::optional<QByteArray> ReadFileBytes(const QString& path);

// A file's text whole (see DecodeText); nullopt as for ReadFileBytes.
std::optional<QString> ReadText(const QString& path);

// Splits a text into lines. A line ends at CR LF, at a lone CR or at a lone LF
// (a file saved by a Linux editor is not one long line). A last line without
// a line end is still a line; a line end at the very end does not make an
// extra empty line; an empty text has no lines.
QStringList SplitLines(QStringView text);

// The lines of a file's bytes: SplitLines(DecodeText(bytes)).
QStringList TextLines(QByteArrayView bytes);

// Reads a file as lines (see TextLines); nullopt as for ReadFileBytes.
std::optional<QStringList> ReadLines(const QString& path);

// Writes each line followed by CR LF, in code page 1250. The file is written
// to a temporary file beside it and renamed over the old one only when all
// went well, so a failed save leaves the old file whole. On failure returns
// false and, when `error` is given, stores a short technical reason there.
bool WriteLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Makes an existing file writable for its owner, so that a file left
// read-only can be replaced; nothing happens when it does not exist.
void MakeWritable(const QString& path);

// Writes a text as it is (no line ends added), in code page 1250, the same
// safe way as WriteLines.
bool WriteText(const QString& path, QStringView text, QString* error = nullptr);

// Reads the comma-separated items of a text file one after the other: plain
// items, and quoted items that may hold commas and line ends.
//
// An item:
// - leading blanks (spaces and tabs) are skipped;
// - an item beginning with a double quote runs to the closing quote (or to the
//   end of the text when there is none); commas, blanks and line ends inside
//   are kept and the quotes are removed. Whatever follows the closing quote up
//   to the next comma or line end is skipped;
// - any other item runs up to the next comma or line end (CR LF, lone CR or
//   lone LF) or the end of the text, and blanks at its end are dropped;
// - after the item its delimiter is consumed: one comma, or one line end.
//   So an empty line gives one empty item, and "a,,b" gives "a", "" and "b".
//
// atEnd() is true when no further item can be read, that is when only
// spaces, tabs, CR and LF remain: the line end after a file's last item does
// not count as one more, empty item. Reading past the end gives empty items.
class ItemReader {
public:
    explicit ItemReader(QString text);

    // The items of a file's bytes (see DecodeText): a code page 1250 file is
    // kept as its bytes, each item decoded when it is read.
    static ItemReader fromBytes(QByteArray bytes);
    // Reads a file whole (see ReadFileBytes, fromBytes); nullopt when it
    // cannot be read.
    static std::optional<ItemReader> open(const QString& path);

    // The length of the whole text.
    qsizetype size() const { return m_isBytes ? m_bytes.size() : m_text.size(); }
    bool atEnd() const;
    QString next();

    // Where an item stands in the text, and how long it is.
    struct Span {
        qsizetype start = 0;
        qsizetype size = 0;
    };
    // Reads the next item as next() does, giving where it stands.
    Span nextSpan();
    // The text of an item read before.
    QString textOf(Span item) const;
    // Calls `f(chars, size)` with the characters of an item read before:
    // the code page 1250 bytes (const char*) of a text kept as its bytes,
    // where every byte above 0x7F stands for a character above 0x7F, or the
    // UTF-16 units (const char16_t*) of any other.
    template <typename F>
    decltype(auto) visit(Span item, F&& f) const
    {
        if (m_isBytes)
            return f(m_bytes.constData() + item.start, item.size);
        return f(reinterpret_cast<const char16_t*>(m_text.constData()) + item.start, item.size);
    }

    // Whether the item read last began with a double quote.
    bool lastWasQuoted() const { return m_lastQuoted; }

private:
    // The text: its characters, or its code page 1250 bytes (one character
    // each).
    QString m_text;
    QByteArray m_bytes;
    bool m_isBytes = false;
    qsizetype m_pos = 0;
    bool m_lastQuoted = false;
};
