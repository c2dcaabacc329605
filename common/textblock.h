// Many texts made one after the other into a few large blocks of memory, as
// the rows of a key are: one allocation for all of them instead of one each.
//
// Each text is a QString of its own, which behaves as any other:
// - a copy of it shares its characters, as copies of any QString do;
// - a change to a text that still shares its block with other texts gives
//   the changed text memory of its own first; the others stay as they were;
// - a block is freed when the last text in it goes. So a single text kept
//   from a key keeps its whole block.
// In the block every text is followed by a 0 character, as the characters
// of any QString are.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

class TextBlockWriter {
public:
    // The first block has room for `characters` characters: each text
    // takes its length and one more.
    explicit TextBlockWriter(qsizetype characters);
    ~TextBlockWriter();
    TextBlockWriter(const TextBlockWriter&) = delete;
    TextBlockWriter& operator=(const TextBlockWriter&) = delete;

    // Where to write the characters of the next text, which has at most
    // `size` characters. When the block has no room for them, a new block
    // is started, of `blockSize` characters or as many as the text needs.
    char16_t* room(qsizetype size, qsizetype blockSize = 0);
    // The next text: the first `size` characters written where room()
    // pointed last.
    QString take(qsizetype size);
    // The next text, copied in: UTF-16 units, or Latin-1 bytes, each byte
    // the character of its number (as code page 1250 bytes of ASCII
    // characters are).
    QString add(QStringView text);
    QString add(QLatin1String text);
    // The same for texts kept either way (see ItemReader::visit): bytes of
    // ASCII characters, or UTF-16 units.
    QString add(const char* ascii, qsizetype size) { return add(QLatin1String(ascii, size)); }
    QString add(const char16_t* utf16, qsizetype size) { return add(QStringView(utf16, size)); }

private:
    void start(qsizetype characters);
    void release();

    QArrayData* block_ = nullptr;  // the block written, held by the writer too
    char16_t* next_ = nullptr;     // where the next text goes
    char16_t* end_ = nullptr;      // the end of the block's room
    QStringDecoder latin1_{QStringDecoder::Latin1};
};
