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
// Every reader takes at most a given number of bytes of a file (see
// common/filesizes.h): a bigger file counts as a file that cannot be read.
//
// A file read as text may say its encoding by a byte-order mark at its start:
// UTF-8 (EF BB BF), UTF-16 little endian (FF FE) or big endian (FE FF); the
// mark itself is not part of the text. A mark counts only when the rest of
// the file is well-formed text in that encoding: for UTF-8, valid UTF-8; for
// UTF-16, whole 16-bit units with every surrogate paired and no CR LF byte
// pair, since a line end there is a 16-bit CR and a 16-bit LF. Any other file
// is code page 1250, so that a code page 1250 text whose first characters
// happen to give the bytes of a mark ("ď»ż", "˙ţ", "ţ˙") keeps them.
//
// Files are written in code page 1250. Only a text whose code page bytes
// would read back as another text (they begin with a mark that counts) is
// written as UTF-8 after a UTF-8 mark instead, so that every file written
// reads back as it was written.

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

// The text of a file's bytes: UTF-8 or UTF-16 after a byte-order mark that
// counts, code page 1250 otherwise.
QString DecodeText(QByteArrayView bytes);

// The text of the first bytes of a file (see ReadFileStart): as DecodeText,
// but a character that the cut split at their end is left out.
QString DecodeTextStart(QByteArrayView bytes);

// The bytes a file of this text is written as (see above).
QByteArray FileBytes(QStringView text);

// The bytes of a plain file (or of the file a link leads to); nullopt when
// it is missing, cannot be read, is anything but a plain file, or holds more
// than `maxBytes` bytes (then nothing of it is read beyond that).
std::optional<QByteArray> ReadFileBytes(const QString& path, qsizetype maxBytes);

// The first bytes of a plain file, at most `maxBytes`; `cut` tells whether
// the file goes on after them. nullopt as for ReadFileBytes.
struct FileStart {
    QByteArray bytes;
    bool cut = false;
};
std::optional<FileStart> ReadFileStart(const QString& path, qsizetype maxBytes);

// A file's text whole (see DecodeText); nullopt as for ReadFileBytes.
std::optional<QString> ReadText(const QString& path, qsizetype maxBytes);

// Splits a text into lines. A line ends at CR LF, at a lone CR or at a lone LF
// (a file saved by a Linux editor is not one long line). A last line without
// a line end is still a line; a line end at the very end does not make an
// extra empty line; an empty text has no lines.
QStringList SplitLines(QStringView text);

// The lines of a file's bytes: SplitLines(DecodeText(bytes)).
QStringList TextLines(QByteArrayView bytes);

// Reads a file as lines (see TextLines); nullopt as for ReadFileBytes.
std::optional<QStringList> ReadLines(const QString& path, qsizetype maxBytes);

// The bytes of a file of these lines: each line followed by CR LF (see
// FileBytes).
QByteArray LinesFileBytes(const QStringList& lines);

// Writes each line followed by CR LF (see LinesFileBytes). The file is
// written to a temporary file beside it, flushed to the disk, and renamed
// over the old one only when all of that went well, so a failed save leaves
// the old file whole. On failure returns false and, when `error` is given,
// stores a short technical reason there.
//
// `maxBytes` is the bound the reader of this kind of file takes (see
// common/filesizes.h): a file of more bytes would not be read back, so it is
// not saved. Nothing is written then, the old file stays whole and the save
// fails.
bool WriteLines(const QString& path, const QStringList& lines, qsizetype maxBytes, QString* error = nullptr);

// Makes an existing file writable for its owner, so that a file left
// read-only can be replaced; nothing happens when it does not exist.
void MakeWritable(const QString& path);

// Writes a text as it is (no line ends added; see FileBytes), the same safe
// way and within the same bound as WriteLines.
bool WriteText(const QString& path, QStringView text, qsizetype maxBytes, QString* error = nullptr);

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
    static std::optional<ItemReader> open(const QString& path, qsizetype maxBytes);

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
