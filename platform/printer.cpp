#include "platform/printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace vplat {

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kPointsPerTwip = 72.0 / 1440.0;

std::function<std::unique_ptr<Printer>()>& Factory() {
    static std::function<std::unique_ptr<Printer>()> factory;
    return factory;
}

// The font a printer uses for a name, size and bold.
QFont PrinterFont(const QString& name, double points, bool bold) {
    QFont f(name);
    f.setPointSizeF(points > 0 ? points : 8.25);
    f.setBold(bold);
    return f;
}

// Qt's printer. The painter starts at the first text, so a document with
// nothing printed sends nothing; a new page is made real only when something
// is printed on it, so no blank page follows the last one printed. A new
// page before anything was printed (a page fed through empty) stays a page.
class QtPrinter : public Printer {
public:
    explicit QtPrinter(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
    ~QtPrinter() override {
        if (painter_.isActive()) painter_.end();
    }

    void startPage() override { ++pendingPages_; }

    void finish() override {
        // Only empty pages fed: each of them is a page, the first being the
        // page the painter starts on.
        if (!painter_.isActive() && pendingPages_ > 0 && begin()) {
            for (; pendingPages_ > 1; --pendingPages_)
                if (!printer_->newPage()) {
                    fail(QStringLiteral("a nyomtató nem tudott új lapot kezdeni"));
                    break;
                }
            pendingPages_ = 0;
        }
        if (painter_.isActive() && !painter_.end()) fail(QStringLiteral("a nyomtató nem fogadta el a dokumentumot"));
    }

    double textWidth(const QString& text) const override {
        const QFontMetricsF m(PrinterFont(fontName(), fontSize(), fontBold()), printer_.get());
        return m.horizontalAdvance(text) * 72.0 / printer_->resolution() / pointsPerUnit();
    }

    double lineHeight() const override {
        const QFontMetricsF m(PrinterFont(fontName(), fontSize(), fontBold()), printer_.get());
        return m.height() * 72.0 / printer_->resolution() / pointsPerUnit();
    }

    void refuse(const QString& reason) { fail(reason); }

protected:
    void draw(const QString& text) override {
        if (!painter_.isActive()) {
            if (!begin()) return;
        }
        // Pages finished before this text, each left as it is (a page fed
        // through empty before the first text stays an empty page).
        for (; pendingPages_ > 0; --pendingPages_)
            if (!printer_->newPage()) {
                fail(QStringLiteral("a nyomtató nem tudott új lapot kezdeni"));
                return;
            }
        const QFont f = PrinterFont(fontName(), fontSize(), fontBold());
        painter_.setFont(f);
        const QFontMetricsF m(painter_.font(), printer_.get());
        const double perPoint = printer_->resolution() / 72.0;
        const double x = currentX() * pointsPerUnit() * perPoint;
        const double y = currentY() * pointsPerUnit() * perPoint;
        painter_.drawText(QPointF(x, y + m.ascent()), text);
    }

private:
    bool begin() {
        if (!painter_.begin(printer_.get())) {
            fail(QStringLiteral("a nyomtató nem érhető el"));
            return false;
        }
        return true;
    }

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    int pendingPages_ = 0;
};

}  // namespace

Printer::~Printer() = default;

void Printer::print(const QString& text, bool keepLine) {
    if (failed() || ended_) return;
    draw(text);
    if (keepLine) {
        x_ += textWidth(text);
    } else {
        x_ = 0;
        y_ += lineHeight();
    }
}

void Printer::newPage() {
    if (failed() || ended_) return;
    startPage();
    x_ = 0;
    y_ = 0;
}

void Printer::endDoc() {
    if (failed() || ended_) return;
    ended_ = true;
    finish();
}

double Printer::pointsPerUnit() const {
    return scale_ == Scale::Millimetres ? kPointsPerMillimetre : kPointsPerTwip;
}

std::unique_ptr<Printer> OpenPrinter() {
    if (Factory()) return Factory()();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!info.isNull()) qprinter->setPrinterName(info.printerName());
    auto printer = std::make_unique<QtPrinter>(std::move(qprinter));
    if (info.isNull()) printer->refuse(QStringLiteral("nincs telepített nyomtató"));
    return printer;
}

std::unique_ptr<Printer> OpenPdfPrinter(const QString& path) {
    auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    qprinter->setOutputFormat(QPrinter::PdfFormat);
    qprinter->setOutputFileName(path);
    qprinter->setPageSize(QPageSize(QPageSize::A4));
    qprinter->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    qprinter->setFullPage(true);
    return std::make_unique<QtPrinter>(std::move(qprinter));
}

void SetPrinterFactory(std::function<std::unique_ptr<Printer>()> factory) { Factory() = std::move(factory); }

// --- Recording printer -------------------------------------------------------------

RecordingPrinter::RecordingPrinter(std::shared_ptr<QStringList> log) : log_(std::move(log)) {}

QString RecordingPrinter::TextEntry(int page, double x, double y, const QString& font, double size, bool bold,
                                    const QString& text) {
    return QStringLiteral("page %1 x %2 y %3 font \"%4\" size %5%6: %7")
        .arg(page)
        .arg(x, 0, 'f', 2)
        .arg(y, 0, 'f', 2)
        .arg(font)
        .arg(size)
        .arg(bold ? QStringLiteral(" bold") : QString())
        .arg(text);
}

void RecordingPrinter::draw(const QString& text) {
    log_->append(TextEntry(page_, currentX(), currentY(), fontName(), fontSize(), fontBold(), text));
}

void RecordingPrinter::startPage() {
    ++page_;
    log_->append(QStringLiteral("new page"));
}

void RecordingPrinter::finish() { log_->append(QStringLiteral("end of document")); }

double RecordingPrinter::textWidth(const QString& text) const {
    // A fixed advance: the log shows where each text starts.
    return text.size() * (scale() == Scale::Millimetres ? 2.0 : 120.0);
}

double RecordingPrinter::lineHeight() const { return scale() == Scale::Millimetres ? 4.0 : 240.0; }

}  // namespace vplat
