// Fuzz target: Convert (offer::ConvertOffer) on an offer list.
//
// Input: one byte of choices, then the offer list, one row a line (CR LF, CR
// or LF).
//   choices bit 0    the system's decimal separator is "," (else ".")
//           bit 1    the rows are code page 1250 bytes (else UTF-8)
//           bit 2-3  the list is repeated: 0 and 1 once, 2 forty times, 3 four
//                    hundred times (at most 3000 rows), so that a short input
//                    can fill the table
#include "main/offer/convert.h"
#include "tests/fuzz/convert_checks.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr qsizetype kMostRows = 3000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.byte();
    const QString separator = (choices & 1) ? QStringLiteral(",") : QStringLiteral(".");
    const QStringList rows = SplitLines(fuzz::Decode(in.rest(), choices & 2));
    const int repeat = (choices >> 2 & 3) == 3 ? 400 : (choices >> 2 & 3) == 2 ? 40 : 1;
    QStringList offerList;
    for (int i = 0; i < repeat && offerList.size() < kMostRows; ++i) offerList += rows;
    if (offerList.size() > kMostRows) offerList.resize(kMostRows);

    const offer::ConvertResult r = offer::ConvertOffer(offerList, separator);
    fuzz::CheckConvert(offerList, separator, r);

    // Convert of its own cleaned list builds the same table.
    const offer::ConvertResult again = offer::ConvertOffer(r.offer, separator);
    FUZZ_CHECK(again.offer == r.offer && again.rows.size() == r.rows.size() && again.stop == r.stop,
               QStringLiteral("a second Convert differs: ") + fuzz::Shown(offerList));
    return 0;
}
