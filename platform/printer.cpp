#include "platform/printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointF>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <optional>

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
// The painting covers the whole paper; `origin` is the top left of the
// printable area from the paper's corner, in points, added to every
// position as it stands (the PDF writer would round margins to whole
// points). A document that was painted whole is handed on by `submit` (when
// given), which returns why it could not be, or nothing.
class QtPrinter : public Printer {
public:
    explicit QtPrinter(std::unique_ptr<QPrinter> printer, QPointF origin = {}, std::function<QString()> submit = {})
        : printer_(std::move(printer)), origin_(origin), submit_(std::move(submit)) {}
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
        if (!painter_.isActive()) return;  // nothing to send
        if (!painter_.end()) {
            fail(QStringLiteral("a nyomtató nem fogadta el a dokumentumot"));
            return;
        }
        if (submit_) {
            const QString reason = submit_();
            if (!reason.isEmpty()) fail(reason);
        }
    }

    double textWidth(const QString& text) const override {
        return currentFont().metrics.horizontalAdvance(text) * 72.0 / printer_->resolution() / pointsPerUnit();
    }

    double lineHeight() const override {
        return currentFont().metrics.height() * 72.0 / printer_->resolution() / pointsPerUnit();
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
        const CurrentFont& f = currentFont();
        if (!painterFont_ || !(*painterFont_ == f.key)) {
            painter_.setFont(f.font);
            painterFont_ = f.key;
        }
        const double perPoint = printer_->resolution() / 72.0;
        const double x = (origin_.x() + currentX() * pointsPerUnit()) * perPoint;
        const double y = (origin_.y() + currentY() * pointsPerUnit()) * perPoint;
        painter_.drawText(QPointF(x, y + f.metrics.ascent()), text);
    }

private:
    bool begin() {
        if (!painter_.begin(printer_.get())) {
            fail(QStringLiteral("a nyomtató nem érhető el"));
            return false;
        }
        painterFont_.reset();
        return true;
    }

    // The font of the current name, size and bold, with its measures on
    // this printer; made anew only when one of the three changed.
    struct FontKey {
        QString name;
        double size;
        bool bold;
        bool operator==(const FontKey&) const = default;
    };
    struct CurrentFont {
        CurrentFont(FontKey k, const QFont& f, const QPaintDevice* device)
            : key(std::move(k)), font(f), metrics(f, device) {}
        FontKey key;
        QFont font;
        QFontMetricsF metrics;
    };
    const CurrentFont& currentFont() const {
        FontKey key{fontName(), fontSize(), fontBold()};
        if (!font_ || !(font_->key == key)) {
            const QFont f = PrinterFont(key.name, key.size, key.bold);
            font_.emplace(std::move(key), f, printer_.get());
        }
        return *font_;
    }

    std::unique_ptr<QPrinter> printer_;
    QPointF origin_;
    std::function<QString()> submit_;
    QPainter painter_;
    int pendingPages_ = 0;
    mutable std::optional<CurrentFont> font_;
    std::optional<FontKey> painterFont_;  // the font the painter has
};

// The top left corner of margins given in a page layout's units, in points,
// as they stand (the layout's own conversion to points rounds them).
QPointF TopLeftInPoints(const QMarginsF& margins, QPageLayout::Unit units) {
    double perUnit = 1;
    switch (units) {
    case QPageLayout::Millimeter: perUnit = kPointsPerMillimetre; break;
    case QPageLayout::Point: perUnit = 1; break;
    case QPageLayout::Inch: perUnit = 72; break;
    case QPageLayout::Pica: perUnit = 12; break;
    case QPageLayout::Didot: perUnit = 1.065826771; break;
    case QPageLayout::Cicero: perUnit = 12.789921252; break;
    }
    return QPointF(margins.left() * perUnit, margins.top() * perUnit);
}

// Hands a PDF file to the print system as a job for a printer ("name" or
// "name/instance"), with the options the user keeps for that printer.
// Returns the print system's own reason when it does not take the job.
QString SubmitJob(const QString& printerId, const QString& path, const QString& title) {
    const qsizetype slash = printerId.indexOf(u'/');
    const QByteArray name = printerId.left(slash < 0 ? printerId.size() : slash).toLocal8Bit();
    const QByteArray instance = slash < 0 ? QByteArray() : printerId.mid(slash + 1).toLocal8Bit();
    int optionCount = 0;
    cups_option_t* options = nullptr;
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                             instance.isEmpty() ? nullptr : instance.constData())) {
        for (int i = 0; i < dest->num_options; ++i)
            optionCount = cupsAddOption(dest->options[i].name, dest->options[i].value, optionCount, &options);
        cupsFreeDests(1, dest);
    }
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(path).constData(),
                                   title.toUtf8().constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job > 0) return {};
    const QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
    return reason.isEmpty() ? QStringLiteral("a nyomtatási rendszer nem fogadta el a nyomtatást") : reason;
}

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
    return OpenSystemPrinter();
}

std::unique_ptr<Printer> OpenSystemPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        auto printer = std::make_unique<QtPrinter>(std::make_unique<QPrinter>(QPrinter::HighResolution));
        printer->refuse(QStringLiteral("nincs telepített nyomtató"));
        return printer;
    }
    // The printer's own paper, painted whole; positions start at the top
    // left of the printable area that the printer declares, exactly.
    QPageLayout layout;
    QPointF origin;
    {
        QPrinter device(info, QPrinter::HighResolution);
        const QPageLayout own = device.pageLayout();
        layout = QPageLayout(own.pageSize(), own.orientation(), QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        origin = TopLeftInPoints(own.minimumMargins(), own.units());
    }
    // The pages are painted into a PDF file, which is then handed to the
    // print system as the job, so that its answer is known.
    auto file = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/varmola-print-XXXXXX.pdf"));
    auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    qprinter->setOutputFormat(QPrinter::PdfFormat);
    const bool opened = file->open();
    qprinter->setOutputFileName(file->fileName());
    qprinter->setPageLayout(layout);
    qprinter->setFullPage(true);
    const QString title = QCoreApplication::applicationName();
    qprinter->setDocName(title);
    auto printer = std::make_unique<QtPrinter>(std::move(qprinter), origin, [file, id = info.printerName(), title] {
        return SubmitJob(id, file->fileName(), title);
    });
    if (!opened) printer->refuse(QStringLiteral("a nyomtatási fájl nem hozható létre"));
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
