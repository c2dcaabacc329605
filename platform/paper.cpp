#include "platform/paper.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vplat {

namespace {

// A size as the messages give it: at most seven digits, no trailing zeros.
QString Points(double value) { return QString::number(value, 'g', 7); }

QString Described(const Paper& paper) {
    const QString size = QStringLiteral("%1 × %2 pt").arg(Points(paper.size.width()), Points(paper.size.height()));
    return paper.name.isEmpty() ? size : paper.name + QStringLiteral(", ") + size;
}

}  // namespace

Paper PlacePage(const Paper& paper, PageTurn turn) {
    const QSizeF size = paper.size;
    const QMarginsF m = paper.margins;
    switch (turn) {
    case PageTurn::Portrait: return paper;
    // The page's top edge lies along the paper's left edge, its left edge
    // along the paper's bottom edge.
    case PageTurn::Landscape:
        return {paper.name, size.transposed(), QMarginsF(m.bottom(), m.left(), m.top(), m.right())};
    // The page's top edge lies along the paper's right edge, its left edge
    // along the paper's top edge.
    case PageTurn::ReverseLandscape:
        return {paper.name, size.transposed(), QMarginsF(m.top(), m.right(), m.bottom(), m.left())};
    // Upside down.
    case PageTurn::ReversePortrait: return {paper.name, size, QMarginsF(m.right(), m.bottom(), m.left(), m.top())};
    }
    return paper;
}

PageTurn TurnOfOptions(const char* landscape, const char* orientationRequested, PageTurn landscapeTurn) {
    if (landscape) {
        const QByteArray v = QByteArray(landscape).toLower();
        return v == "no" || v == "off" || v == "false" ? PageTurn::Portrait : landscapeTurn;
    }
    if (orientationRequested) {
        switch (std::atoi(orientationRequested)) {
        case 4: return PageTurn::Landscape;
        case 5: return PageTurn::ReverseLandscape;
        case 6: return PageTurn::ReversePortrait;
        default: break;
        }
    }
    return PageTurn::Portrait;
}

Paper PaperOfModel(const ModelPaper& declared) {
    Paper paper{declared.name, QSizeF(declared.width, declared.length), QMarginsF()};
    if (declared.area) {
        const auto [left, bottom, right, top] = *declared.area;
        paper.margins = QMarginsF(left, declared.length - top, declared.width - right, bottom);
    }
    return paper;
}

PaperCheck CheckPaper(const Paper& paper, const QString& printer) {
    const double width = paper.size.width(), length = paper.size.height();
    const auto within = [](double side) { return side >= kSmallestPage && side <= kLargestPage; };
    if (!within(width) || !within(length)) {
        // A side that is no number at all counts as too small.
        const bool large = width > kLargestPage || length > kLargestPage;
        return {std::nullopt,
                QStringLiteral("a(z) %1 nyomtató papírja (%2) %3 PDF-lapnál (%4 × %4 pt)")
                    .arg(printer, Described(paper),
                         large ? QStringLiteral("nagyobb a legnagyobb") : QStringLiteral("kisebb a legkisebb"),
                         Points(large ? kLargestPage : kSmallestPage))};
    }
    // The printable area cut to the paper: no margin below nothing. A
    // margin that is no number at all leaves nothing printable.
    const auto cut = [](double margin) { return std::isnan(margin) ? HUGE_VAL : std::max(margin, 0.0); };
    const QMarginsF m(cut(paper.margins.left()), cut(paper.margins.top()), cut(paper.margins.right()),
                      cut(paper.margins.bottom()));
    if (!(m.left() + m.right() < width) || !(m.top() + m.bottom() < length))
        return {std::nullopt, QStringLiteral("a(z) %1 nyomtató papírján (%2) nem marad nyomtatható terület")
                                  .arg(printer, Described(paper))};
    return {Paper{paper.name, paper.size, m}, {}};
}

int FitPageBoxes(QByteArray& pdf, QSizeF page) {
    static const QByteArray kBox = "/MediaBox [";
    int fitted = 0;
    for (qsizetype at = pdf.indexOf(kBox); at >= 0; at = pdf.indexOf(kBox, at + 1)) {
        const qsizetype from = at + kBox.size();
        const qsizetype to = pdf.indexOf(']', from);
        if (to < 0 || to - from > 64) continue;
        const QList<QByteArray> numbers = pdf.mid(from, to - from).simplified().split(' ');
        if (numbers.size() != 4) continue;
        bool ok[4];
        double v[4];
        for (int i = 0; i < 4; ++i) v[i] = numbers[i].toDouble(&ok[i]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3]) || v[0] != 0 || v[1] != 0) continue;
        if (std::abs(v[2] - page.width()) >= 1 || std::abs(v[3] - page.height()) >= 1) continue;
        // The box runs from the bottom of the exact page to the top of the
        // written one.
        QByteArray box = "0 " + QByteArray::number(v[3] - page.height(), 'f', 4) + ' ' +
                         QByteArray::number(page.width(), 'f', 4) + ' ' + QByteArray::number(v[3], 'g', 12);
        if (box.size() > to - from) continue;
        box.append(QByteArray(to - from - box.size(), ' '));
        pdf.replace(from, to - from, box);
        ++fitted;
    }
    return fitted;
}

}  // namespace vplat
