#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstring>

// The lines of a text, one after the other, each where it stands in the
// text: code page 1250 bytes or UTF-16 units, where a line ends at CR LF, a lone CR or a lone LF. A last line
// without a line end is a line too; a line end at the very end makes no
// further, empty line.
template <typename Char>
class LineSpans {
public:
    LineSpans(const Char* text, qsizetype size) : text_(text), size_(size) {}

    struct Line {
        const Char* chars;
        qsizetype size;
        qsizetype number;  // from 1
    };
    // The next line; false after the last.
    bool next(Line& line) {
        if (at_ >= size_) return false;
        const qsizetype end = lineEnd(at_);
        line = {text_ + at_, end - at_, ++number_};
        if (end == size_) {
            at_ = size_;  // a last line without a line end
        } else {
            at_ = end + 1;
            if (text_[end] == Char('\r') && at_ < size_ && text_[at_] == Char('\n')) ++at_;
        }
        return true;
    }
    // Where the text after the lines given so far begins: past the last
    // line's end, never past the end of the text.
    qsizetype at() const { return at_; }

private:
    // The first CR or LF from `from` on, or the end of the text. In bytes
    // the next CR and the next LF are each looked for once and kept until
    // passed, so that a text with only one kind of line end is gone
    // through once.
    qsizetype lineEnd(qsizetype from) {
        if constexpr (sizeof(Char) == 1) {
            const auto find = [this, from](char c) {
                const void* found = std::memchr(text_ + from, c, size_t(size_ - from));
                return found ? static_cast<const Char*>(found) - text_ : size_;
            };
            if (cr_ < from) cr_ = find('\r');
            if (lf_ < from) lf_ = find('\n');
            return std::min(cr_, lf_);
        } else {
            qsizetype end = from;
            while (end < size_ && text_[end] != Char('\r') && text_[end] != Char('\n')) ++end;
            return end;
        }
    }

    const Char* text_;
    qsizetype size_;
    qsizetype at_ = 0;
    qsizetype number_ = 0;
    qsizetype cr_ = -1;
    qsizetype lf_ = -1;
};
