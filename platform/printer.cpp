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

#include "common/filesizes.h"
#include "common/textfile.h"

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

// Why nothing can be printed while the print system does not answer.
QString UnreachableReason() { return QStringLiteral("a nyomtatási rendszer nem érhető el"); }

// A destination of the print system, with the options kept for it.
using Destination = std::shared_ptr<cups_dest_t>;

// What the print system says about its printers: whether it answered, the
// names of its printers and classes, and its reason when it answered with
// an error.
struct PrintSystemState {
    bool answered = false;
    QStringList printers;
    QString error;
};

PrintSystemState AskPrintSystem() {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    PrintSystemState state;
    if (!response) return state;  // no answer at all
    state.answered = true;
    for (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
        state.printers << QString::fromUtf8(ippGetString(a, 0, nullptr));
    // A print system without printers answers "not found".
    const ipp_status_t status = ippGetStatusCode(response);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
        state.error = QString::fromUtf8(cupsLastErrorString()).trimmed();
    ippDelete(response);
    return state;
}

// The default the user named, in the order the print system looks for one
// before it takes its own: the LPDEST or PRINTER variable ("lp" in PRINTER
// names none), then a "Default" line in the user's and in the system's
// options file. The name ("printer" or "printer/instance") and where it
// was named; nothing when the user named none.
struct NamedDefault {
    QString name;
    QString where;
};

// The first "Default" line of an options file ("Default printer[/instance]
// options...").
std::optional<NamedDefault> DefaultInOptionsFile(const QString& path) {
    const std::optional<QByteArray> bytes = ReadFileBytes(path, filesize::kIni);
    if (!bytes) return std::nullopt;
    for (const QByteArray& line : bytes->split('\n')) {
        const QStringList words = QString::fromUtf8(line).simplified().split(u' ');
        if (words.size() >= 2 && words[0].compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
            return NamedDefault{words[1], path};
    }
    return std::nullopt;
}

std::optional<NamedDefault> UserNamedDefault() {
    const QByteArray lpdest = qgetenv("LPDEST");
    if (!lpdest.isEmpty()) return NamedDefault{QString::fromLocal8Bit(lpdest), QStringLiteral("LPDEST")};
    const QByteArray printer = qgetenv("PRINTER");
    if (!printer.isEmpty() && printer != "lp")
        return NamedDefault{QString::fromLocal8Bit(printer), QStringLiteral("PRINTER")};
    const QString home = qEnvironmentVariableIsSet("HOME") ? qEnvironmentVariable("HOME") : QDir::homePath();
    if (auto named = DefaultInOptionsFile(home + QStringLiteral("/.cups/lpoptions"))) return named;
    const QString serverRoot = qEnvironmentVariableIsEmpty("CUPS_SERVERROOT") ? QStringLiteral("/etc/cups")
                                                                             : qEnvironmentVariable("CUPS_SERVERROOT");
    return DefaultInOptionsFile(serverRoot + QStringLiteral("/lpoptions"));
}

// The destination `lp` prints on: the print system's own choice of the
// default, with the options kept for it. Without one, the reason.
Destination DefaultDestination(QString* reason) {
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr))
        return Destination(dest, [](cups_dest_t* d) { cupsFreeDests(1, d); });
    const QString own = QString::fromUtf8(cupsLastErrorString()).trimmed();
    // The print system says "not found" also when it cannot be reached.
    const PrintSystemState state = AskPrintSystem();
    if (!state.answered) {
        *reason = UnreachableReason();
    } else if (!state.error.isEmpty()) {
        *reason = state.error;
    } else if (state.printers.isEmpty()) {
        *reason = QStringLiteral("nincs telepített nyomtató");
    } else if (const std::optional<NamedDefault> named = UserNamedDefault()) {
        const QString printer = named->name.section(u'/', 0, 0);
        if (state.printers.contains(printer, Qt::CaseInsensitive))
            *reason = own.isEmpty() ? QStringLiteral("a nyomtatási rendszer nem adott alapértelmezett nyomtatót") : own;
        else
            *reason = QStringLiteral("nem létezik az alapértelmezettnek megadott %1 nyomtató (%2)")
                          .arg(named->name, named->where);
    } else {
        *reason = QStringLiteral("nincs beállítva alapértelmezett nyomtató");
    }
    return nullptr;
}

// The name the printer goes by in the toolkit: "printer" or
// "printer/instance".
QString DestinationId(const cups_dest_t& dest) {
    QString id = QString::fromUtf8(dest.name);
    if (dest.instance) id += u'/' + QString::fromUtf8(dest.instance);
    return id;
}

// Hands a PDF file to the print system as a job for a destination, with its
// options. Returns why the print system did not take it: its own reason, or
// that it could not be reached.
QString SubmitJob(const cups_dest_t& dest, const QString& path, const QString& title) {
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest.name, QFile::encodeName(path).constData(),
                                   title.toUtf8().constData(), dest.num_options, dest.options);
    if (job > 0) return {};
    const QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
    // A print system that went away leaves only a system error text.
    if (!AskPrintSystem().answered) return UnreachableReason();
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
    auto failed = [](const QString& reason) {
        auto printer = std::make_unique<QtPrinter>(std::make_unique<QPrinter>(QPrinter::HighResolution));
        printer->refuse(reason);
        return printer;
    };
    QString reason;
    const Destination dest = DefaultDestination(&reason);
    if (!dest) return failed(reason);
    const QString id = DestinationId(*dest);
    const QPrinterInfo info = QPrinterInfo::printerInfo(id);
    if (info.isNull()) return failed(QStringLiteral("a(z) %1 nyomtató adatai nem olvashatók").arg(id));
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
    auto printer = std::make_unique<QtPrinter>(std::move(qprinter), origin, [file, dest, title] {
        return SubmitJob(*dest, file->fileName(), title);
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
