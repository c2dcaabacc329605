// The paper a print paints on, as the print system tells it: the paper of
// the destination's model with its options marked, else the paper its
// printer reports.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <cups/cups.h>

#include "platform/paper.h"
#include "platform/printconnection.h"

namespace vplat::printsystem {

// The paper a printer's model (the text of its file) gives with the
// options marked (the model's defaults, then the options), and how the
// model turns a page printed "landscape". Nothing for a text that is no
// model or names no paper.
struct ModelReading {
    Paper paper;
    PageTurn landscapeTurn = PageTurn::Landscape;
};
// The window's `watch`, when given, stops the reading when the window stops
// waiting for the talk. A model larger than any real one (see
// ModelTooLarge) is not read: `tooLarge`, when given, gets why.
std::optional<ModelReading> ReadModel(const QByteArray& model, int numOptions, cups_option_t* options,
                                      aside::Watch* watch = nullptr, QString* tooLarge = nullptr);

// The entries of a printer's model, all of them and those of each kind the
// print system's library looks up among the ones of its kind read before
// (papers, options, groups of options, values of the user's own): every
// line (ended by CR, LF or both) that begins with "*" but for a comment
// ("*%") counts, a line within a quoted value too, so that no entry the
// library makes is left out.
struct ModelEntries {
    qsizetype papers = 0, options = 0, groups = 0, custom = 0, all = 0;
};
ModelEntries CountModelEntries(const QByteArray& model);

// Why a printer's model is larger than any real one, worded for the user
// ("több mint 200000 bejegyzés"), or nothing: the print system's library
// builds on a model in time and memory growing faster than its entries, so
// no model with more entries of a kind than a real one holds is handed to
// it, whatever its size in bytes.
QString ModelTooLarge(const QByteArray& model);

// The paper a printer reports for `media` (an option's value, null for its
// own default): the entry of that name in its "media-col-database", else
// the size the name stands for with the largest margins it supports. Its
// own default is its "media-col-default" (size and the four margins), else
// its "media-default" with the largest margins it supports. Nothing when it
// reports none.
std::optional<Paper> PaperOfPrinter(ipp_t* attributes, const char* media);

// The destination's paper and the turn of its pages: its model's paper
// with the destination's options marked, else the paper its printer
// reports. Nothing, with the cause, when the print system does not tell.
struct DestinationPaper {
    Paper paper;
    PageTurn turn = PageTurn::Portrait;
};
std::optional<DestinationPaper> PaperOf(Connection& connection, const cups_dest_t& dest, Talk& talk, QString* reason);

}  // namespace vplat::printsystem
