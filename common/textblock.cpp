#include "common/textblock.h"

#include <algorithm>

#include "common/hugepages.h"

namespace {

// The block of a QString: its header (the count of the texts that hold
// it, and its room) before its characters.
using Block = QTypedArrayData<char16_t>;

}  // namespace

TextBlockWriter::TextBlockWriter(qsizetype characters) { start(characters); }

TextBlockWriter::~TextBlockWriter() { release(); }

void TextBlockWriter::start(qsizetype characters) {
    release();
    const auto [header, data] = Block::allocate(std::max<qsizetype>(characters, 1));
    Q_CHECK_PTR(header);
    block_ = header;
    next_ = data;
    end_ = data + header->allocatedCapacity();
    AskForHugePages(next_, std::size_t(end_ - next_) * sizeof(char16_t));
}

void TextBlockWriter::release() {
    if (block_ && !block_->deref()) Block::deallocate(block_);
    block_ = nullptr;
    next_ = end_ = nullptr;
}

char16_t* TextBlockWriter::room(qsizetype size, qsizetype blockSize) {
    if (end_ - next_ <= size) start(std::max(size + 1, blockSize));
    return next_;
}

QString TextBlockWriter::take(qsizetype size) {
    Q_ASSERT(size >= 0 && size < end_ - next_);
    char16_t* const text = next_;
    text[size] = 0;
    next_ += size + 1;
    // The text holds the block as one more of its holders: a QString whose
    // header is held by others copies its characters before any change,
    // and the last holder to go frees the block.
    block_->ref();
    return QString(QString::DataPointer(static_cast<Block*>(block_), text, size));
}

QString TextBlockWriter::add(QStringView text) {
    std::copy(text.utf16(), text.utf16() + text.size(), room(text.size()));
    return take(text.size());
}

QString TextBlockWriter::add(QLatin1String text) {
    char16_t* const out = room(text.size());
    latin1_.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(text.data(), text.size()));
    return take(text.size());
}
