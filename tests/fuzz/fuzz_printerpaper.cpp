// Fuzz target: what a print reads of the answers of the print system and
// of a printer. A printer without a model file answers a
// Get-Printer-Attributes request; the run reads its paper from that answer
// (printsystem::PaperOfPrinter), checks it (CheckPaper) and turns the page
// on it (PlacePage). A model's declared paper goes through PaperOfModel and
// the same check. Every answer's status is told to the user
// (FailureOfAnswer, Wording), and an answer that asks for a sign-in names
// the ways it takes in its "WWW-Authenticate" field (SignInWays).
//
// Input: one byte of choices, then
//   bit 0   the rest is six numbers of a model's paper (width, length and
//           the printable area's left, bottom, right and top edges, each 8
//           bytes of a double; a missing area when bit 1 is set), not an
//           IPP answer
//   bit 5   the rest is a "WWW-Authenticate" field, not an IPP answer
//   bit 2-4 the "media" option beside the answer: none, or one of a few
//           names (see kMedia)
//   else    an IPP message, as the printer or the print system sends it
#include <algorithm>
#include <cmath>
#include <cstring>

#include <QRegularExpression>

#include <cups/cups.h>

#include "platform/paper.h"
#include "platform/printconnection.h"
#include "platform/printpaper.h"
#include "platform/printwording.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/papertext.h"

namespace {

const char* const kMedia[] = {nullptr,
                              "iso_a4_210x297mm",
                              "na_legal_8.5x14in",
                              "Letter",
                              "tray-1,iso_a5_148x210mm",
                              "Custom.82.5x190.3mm",
                              "custom_100x200mm_100x200mm",
                              ""};

// Every number to the last digit: the checks compare exactly.
QString Described(const vplat::Paper& p) { return QString::fromStdString(vtest::PaperText(p, 17)); }

// A paper the check accepts is a page the PDF writer can hold, with a
// printable area left on it; every turn of the page keeps that area. A
// refused one is named in the message.
void CheckChecked(const vplat::Paper& paper) {
    const QString printer = QStringLiteral("Nyomtató");
    const vplat::PaperCheck checked = vplat::CheckPaper(paper, printer);
    if (!checked.paper) {
        FUZZ_CHECK(checked.problem.contains(printer) && checked.problem.contains(QStringLiteral(" pt)")),
                   checked.problem + QStringLiteral(" for ") + Described(paper));
        return;
    }
    const vplat::Paper& p = *checked.paper;
    const double w = p.size.width(), h = p.size.height();
    const QMarginsF m = p.margins;
    FUZZ_CHECK(w >= vplat::kSmallestPage && w <= vplat::kLargestPage && h >= vplat::kSmallestPage &&
                   h <= vplat::kLargestPage,
               Described(p));
    FUZZ_CHECK(p.size == paper.size && p.name == paper.name, Described(p) + QStringLiteral(" from ") + Described(paper));
    for (const double margin : {m.left(), m.top(), m.right(), m.bottom()})
        FUZZ_CHECK(std::isfinite(margin) && margin >= 0, Described(p));
    FUZZ_CHECK(m.left() + m.right() < w && m.top() + m.bottom() < h, Described(p));
    for (const vplat::PageTurn turn : {vplat::PageTurn::Portrait, vplat::PageTurn::Landscape,
                                       vplat::PageTurn::ReverseLandscape, vplat::PageTurn::ReversePortrait}) {
        const vplat::Paper page = vplat::PlacePage(p, turn);
        const bool sideways = turn == vplat::PageTurn::Landscape || turn == vplat::PageTurn::ReverseLandscape;
        const double areaWidth = page.size.width() - page.margins.left() - page.margins.right();
        const double areaHeight = page.size.height() - page.margins.top() - page.margins.bottom();
        const double uprightWidth = w - m.left() - m.right(), uprightHeight = h - m.top() - m.bottom();
        // The same sums in another order: equal but for the last bits.
        const auto same = [&](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(w, h); };
        FUZZ_CHECK(same(areaWidth, sideways ? uprightHeight : uprightWidth) &&
                       same(areaHeight, sideways ? uprightWidth : uprightHeight),
                   Described(page) + QStringLiteral(" turned from ") + Described(p));
    }
}

// What an answer's status says, for the print system and for a printer:
// no failure for a status of success; otherwise a sentence of the party in
// Hungarian, without the status's number or English name, with the party's
// own words (printable, of reasonable length) only between quotes.
void CheckStatusWording(ipp_t* answer) {
    using vplat::printsystem::Cause;
    const int status = ippGetStatusCode(answer);
    const vplat::printsystem::Failure failure = vplat::printsystem::FailureOfAnswer(answer);
    const QString shown = QStringLiteral("status %1").arg(status);
    if (status >= 0 && status <= 0xFF) {
        FUZZ_CHECK(!failure, shown);
        return;
    }
    FUZZ_CHECK(failure.cause == Cause::Status || failure.cause == Cause::Garbled, shown);
    FUZZ_CHECK(failure.detail.size() <= 201, shown + QStringLiteral(": ") + fuzz::Shown(failure.detail));
    for (const QChar c : failure.detail) FUZZ_CHECK(c.isPrint(), shown + QStringLiteral(": ") + fuzz::Shown(failure.detail));
    for (const vplat::printsystem::Party party :
         {vplat::printsystem::Party::PrintSystem, vplat::printsystem::Party::Printer}) {
        const QString bare = vplat::printsystem::Wording({failure.cause, failure.status}, party);
        FUZZ_CHECK(bare.startsWith(party == vplat::printsystem::Party::Printer ? QStringLiteral("a nyomtató ")
                                                                                : QStringLiteral("a nyomtatási rendszer ")),
                   shown + QStringLiteral(": ") + bare);
        FUZZ_CHECK(!bare.contains(QStringLiteral("0x")) && !bare.contains(QLatin1String(ippErrorString(ipp_status_t(status)))) &&
                       !bare.contains(QStringLiteral("{")),
                   shown + QStringLiteral(": ") + bare);
        const QString told = vplat::printsystem::Wording(failure, party);
        FUZZ_CHECK(told.startsWith(bare), shown + QStringLiteral(": ") + told);
        if (!failure.detail.isEmpty())
            FUZZ_CHECK(told == bare + QStringLiteral(" (\u201E%1\u201D)").arg(failure.detail), shown + QStringLiteral(": ") + told);
    }
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};
ssize_t Read(void* context, ipp_uchar_t* buffer, size_t bytes) {
    Reader* r = static_cast<Reader*>(context);
    const size_t n = std::min(bytes, r->size - r->at);
    std::memcpy(buffer, r->data + r->at, n);
    r->at += n;
    return ssize_t(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.byte();
    if (choices & 1) {
        double v[6] = {0, 0, 0, 0, 0, 0};
        const QByteArrayView rest = in.rest();
        std::memcpy(v, rest.data(), std::min<size_t>(sizeof v, size_t(rest.size())));
        vplat::ModelPaper declared{QStringLiteral("Paper"), v[0], v[1], std::nullopt};
        if (!(choices & 2)) declared.area = std::array<double, 4>{v[2], v[3], v[4], v[5]};
        const vplat::Paper paper = vplat::PaperOfModel(declared);
        if (!declared.area)
            FUZZ_CHECK(paper.margins.isNull(), Described(paper));
        CheckChecked(paper);
        return 0;
    }
    if (choices & 0x20) {
        const QByteArrayView rest = in.rest();
        // Names only (the letters of a name), each once, a few at most: they
        // stand in a message.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9!#$%&'*+.^_`|~-]+$"));
        const QStringList ways = vplat::printsystem::SignInWays(rest.toByteArray());
        QStringList once = ways;
        FUZZ_CHECK(ways.size() <= 8 && once.removeDuplicates() == 0, fuzz::Shown(ways));
        for (const QString& way : ways) FUZZ_CHECK(name.match(way).hasMatch(), fuzz::Shown(way));
        return 0;
    }
    const char* media = kMedia[(choices >> 2) % std::size(kMedia)];
    const QByteArrayView rest = in.rest();
    Reader reader{reinterpret_cast<const uint8_t*>(rest.data()), size_t(rest.size())};
    ipp_t* answer = ippNew();
    ipp_state_t state = IPP_STATE_IDLE;
    for (int step = 0; step < 16 && state != IPP_STATE_DATA && state != IPP_STATE_ERROR; ++step)
        state = ippReadIO(&reader, Read, 1, nullptr, answer);
    if (state == IPP_STATE_DATA) {
        CheckStatusWording(answer);
        if (const std::optional<vplat::Paper> paper = vplat::printsystem::PaperOfPrinter(answer, media)) {
            FUZZ_CHECK(std::isfinite(paper->size.width()) && std::isfinite(paper->size.height()), Described(*paper));
            CheckChecked(*paper);
        }
    }
    ippDelete(answer);
    return 0;
}
