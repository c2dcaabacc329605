// The paper a printer prints on and how a page stands on it: sizes and
// printable areas in points (1/72 inch), as a printer's model or the
// printer itself declares them, checked before anything is painted.
#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace vplat {

// A paper, or a page turned on it: its name as the printer calls it (may be
// empty), its size and the distances of the printable area from its left,
// top, right and bottom edges, in points.
struct Paper {
    QString name;
    QSizeF size;
    QMarginsF margins;
};

// How a page is turned on the paper, as the print system turns it.
enum class PageTurn { Portrait, Landscape, ReverseLandscape, ReversePortrait };

// A page turned on a paper: its size, and the printable area's distances
// from the page's own edges.
Paper PlacePage(const Paper& paper, PageTurn turn);

// How a job's options turn its pages, as the print filter turns them:
// "landscape" decides when it is given (its value "no", "off" or "false",
// in any case, keeps the page upright; any other value, none included,
// turns it as the printer's model turns landscape, `landscapeTurn`); else
// "orientation-requested" (4 landscape, 5 reverse landscape, 6 upside
// down, anything else upright). Null for an option not given.
PageTurn TurnOfOptions(const char* landscape, const char* orientationRequested, PageTurn landscapeTurn);

// A paper as a printer's model declares it: its name, its size and its
// printable area (the left, bottom, right and top edges, from the paper's
// bottom left corner), none when the model declares none.
struct ModelPaper {
    QString name;
    double width = 0, length = 0;
    std::optional<std::array<double, 4>> area;
};
// The paper the model's declaration gives, read as the print system reads
// it: a missing printable area is the whole paper.
Paper PaperOfModel(const ModelPaper& declared);

// The smallest and the largest side a page of a PDF document may have, in
// points.
inline constexpr double kSmallestPage = 3;
inline constexpr double kLargestPage = 14400;

// A paper the print can stand on: its printable area cut to the paper. Or
// why the print cannot stand on the paper of the named printer, in the
// user's language, naming the paper: it is smaller or larger than a page
// may be, or nothing of its printable area is left on it.
struct PaperCheck {
    std::optional<Paper> paper;
    QString problem;
};
PaperCheck CheckPaper(const Paper& paper, const QString& printer);

// Gives every page of a PDF document whose pages were written in whole
// points (as the PDF writer writes a page size) the exact size `page`, in
// points: each page box "/MediaBox [0 0 w h]" within a point of it is
// rewritten in place, at its own length, to keep its top edge, where the
// painting is measured from, and to be `page` wide and high. Returns how
// many boxes it rewrote.
int FitPageBoxes(QByteArray& pdf, QSizeF page);

}  // namespace vplat
