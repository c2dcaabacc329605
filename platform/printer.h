// The printer the programs print through: a current position in millimetres
// or twips, a font by name, size and bold, texts printed at the current
// position, pages and the end of the document. One object is one print
// document.
//
// OpenPrinter() gives the default printer; OpenPdfPrinter() writes
// a PDF file; a RecordingPrinter keeps a log of everything printed (tests).
//
// Positions are measured from the top left of the printable area that the
// printer declares, whatever its margins.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vplat {

class Printer {
public:
    enum class Scale { Millimetres, Twips };

    virtual ~Printer();

    void setFontName(const QString& name) { fontName_ = name; }
    void setFontSize(double points) { fontSize_ = points; }
    void setFontBold(bool bold) { bold_ = bold; }
    void setScale(Scale scale) { scale_ = scale; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }
    QString fontName() const { return fontName_; }
    double fontSize() const { return fontSize_; }
    bool fontBold() const { return bold_; }
    Scale scale() const { return scale_; }
    double currentX() const { return x_; }
    double currentY() const { return y_; }

    // Prints a text with the top left of its first character cell at the
    // current position. Keeping the line, the current x moves to the end of
    // the text; otherwise the position goes to the start of the next line
    // (x 0, y one line height further down).
    void print(const QString& text, bool keepLine = false);
    // Finishes the current page; the next one starts with the next print,
    // at the top left (x 0, y 0).
    void newPage();
    // Ends the document: everything printed goes to the printer. Once ended,
    // the document takes nothing more.
    void endDoc();
    bool ended() const { return ended_; }

    // The width and the line height of a text in the current font and scale.
    virtual double textWidth(const QString& text) const = 0;
    virtual double lineHeight() const = 0;

    // Whether an operation failed (no printer, a printer that refused the
    // document); the reason in the user's language.
    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }

protected:
    virtual void draw(const QString& text) = 0;
    virtual void startPage() = 0;
    virtual void finish() = 0;
    void fail(const QString& reason) {
        if (error_.isEmpty()) error_ = reason;
    }
    // One unit of the current scale in points (1/72 inch).
    double pointsPerUnit() const;

private:
    QString fontName_ = QStringLiteral("MS Sans Serif");
    double fontSize_ = 8.25;
    bool bold_ = false;
    Scale scale_ = Scale::Twips;
    double x_ = 0, y_ = 0;
    QString error_;
    bool ended_ = false;
};

// The printer of the print runs: the default printer, or what the test hook
// below makes.
std::unique_ptr<Printer> OpenPrinter();
// The printer `lp` prints on: the print system's own choice of the default
// (LPDEST or PRINTER, the user's options file, the system's default), with
// the options kept for it. Every page is the paper that destination prints
// on, exactly, turned as its options say, so the print system neither
// moves nor scales what is painted. Without a default, or without a paper
// the print can stand on, the object is failed from the start, the reason
// telling the cause: the print system cannot be reached or does not
// answer, it has no printer, the default named (and where) does not exist,
// no default is set, or the printer's paper (named) is no page. A settings
// file of the print system that is no plain file or too big fails it too,
// before the print system is asked (it would wait on a pipe or read a
// device without end). The pages are painted in memory; at the document's
// end they go to the print system as one job, nothing written to disk. A
// job the print system does not take, or takes only in part, fails the
// object with the reason; a job made but not completed is cancelled. A
// printer that is only stopped keeps the job waiting: that is no failure.
// No talk with the print system holds the window: it goes on away from
// the window's thread, and no wait in it lasts longer than ten seconds.
std::unique_ptr<Printer> OpenSystemPrinter();
// A printer that writes a PDF file (A4, the whole page printable).
std::unique_ptr<Printer> OpenPdfPrinter(const QString& path);

// Test hook: while set, OpenPrinter() gives what this function makes (an
// empty function restores the default printer).
void SetPrinterFactory(std::function<std::unique_ptr<Printer>()> factory);

// Keeps every text with its page, position (two decimals in the current
// scale), font, size and bold, every new page and the end of the document.
class RecordingPrinter : public Printer {
public:
    // Shared with the test that made it, so the log outlives the document.
    explicit RecordingPrinter(std::shared_ptr<QStringList> log = std::make_shared<QStringList>());
    double textWidth(const QString& text) const override;
    double lineHeight() const override;
    const QStringList& log() const { return *log_; }
    // Makes every later operation fail, as a printer that goes away.
    void breakDown(const QString& reason) { fail(reason); }
    // The log line of a text.
    static QString TextEntry(int page, double x, double y, const QString& font, double size, bool bold,
                             const QString& text);

protected:
    void draw(const QString& text) override;
    void startPage() override;
    void finish() override;

private:
    std::shared_ptr<QStringList> log_;
    int page_ = 1;
};

}  // namespace vplat
