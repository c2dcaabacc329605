#include "platform/printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QTemporaryFile>

#include <cups/cups.h>
// The paper a job prints on is the one the printer's model marks with the
// destination's options, as the print system marks it for the job; libcups
// keeps that interface only under its older name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/filesizes.h"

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

// The file a document is painted into. Every write is watched: the PDF
// writer goes on after a write that failed, so a file that could not be
// written whole (a full disk, a size limit, an I/O error) is known only
// here. A temporary file is removed when it is done with.
class PrintFile : public QFile {
public:
    explicit PrintFile(const QString& path, bool temporary = false) : QFile(path), temporary_(temporary) {}
    ~PrintFile() override {
        close();
        if (temporary_) remove();
    }

    // A new file in the folder for temporary files; nullptr when none can
    // be made.
    static std::unique_ptr<PrintFile> Temporary() {
        QTemporaryFile name(QDir::tempPath() + QStringLiteral("/varmola-print-XXXXXX.pdf"));
        name.setAutoRemove(false);
        if (!name.open()) return nullptr;
        return std::make_unique<PrintFile>(name.fileName(), true);
    }

    // Opens the file for the document's first page; the reason when it
    // cannot be.
    QString start() {
        if (open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        return QStringLiteral("a(z) %1 nyomtatási fájl nem hozható létre").arg(QDir::toNativeSeparators(fileName()));
    }

    // Why the file is not whole, in the user's language, when a write
    // failed so far; empty otherwise.
    QString unwritten() const {
        if (error_ == 0) return {};
        QString cause;
        switch (error_) {
        case ENOSPC:
        case EDQUOT: cause = QStringLiteral("nincs elég hely a lemezen"); break;
        case EFBIG: cause = QStringLiteral("a fájl nagyobb lenne a megengedettnél"); break;
        case EIO: cause = QStringLiteral("írási hiba a lemezen"); break;
        default: cause = QStringLiteral("írási hiba (%1)").arg(QString::fromLocal8Bit(std::strerror(error_)));
        }
        return QStringLiteral("a nyomtatási fájl nem írható ki teljesen a(z) %1 mappába: %2")
            .arg(QDir::toNativeSeparators(QFileInfo(fileName()).absolutePath()), cause);
    }

    // Writes out what is still held back; then as unwritten().
    QString finishWriting() {
        errno = 0;
        if (!flush() && error_ == 0) error_ = errno ? errno : EIO;
        return unwritten();
    }

protected:
    qint64 writeData(const char* data, qint64 size) override {
        errno = 0;
        const qint64 written = QFile::writeData(data, size);
        if (written != size && error_ == 0) error_ = errno ? errno : EIO;
        return written;
    }

private:
    bool temporary_;
    int error_ = 0;
};

// Qt's PDF writer as the printer. The painter starts at the first text, so
// a document with nothing printed sends nothing; a new page is made real
// only when something is printed on it, so no blank page follows the last
// one printed. A new page before anything was printed (a page fed through
// empty) stays a page. The painting covers the whole page; `origin` is the
// top left of the printable area from the page's corner, in points, added
// to every position as it stands (the PDF writer would round margins to
// whole points). A document whose file was written whole is handed on by
// `submit` (when given), which returns why it could not be, or nothing.
class QtPrinter : public Printer {
public:
    QtPrinter(std::unique_ptr<PrintFile> file, const QPageLayout& layout, QPointF origin = {},
              std::function<QString(const QString&)> submit = {})
        : file_(std::move(file)), origin_(origin), submit_(std::move(submit)) {
        writer_ = std::make_unique<QPdfWriter>(file_.get());
        writer_->setResolution(kResolution);
        writer_->setPageLayout(layout);
        writer_->setTitle(QCoreApplication::applicationName());
        writer_->setCreator(QCoreApplication::applicationName());
    }
    // A printer that prints nothing, for this reason.
    explicit QtPrinter(const QString& reason) { fail(reason); }
    ~QtPrinter() override {
        if (painter_.isActive()) painter_.end();
    }

    void startPage() override { ++pendingPages_; }

    void finish() override {
        if (!writer_ || stoppedWriting()) return;
        // Only empty pages fed: each of them is a page, the first being the
        // page the painter starts on.
        if (!painter_.isActive() && pendingPages_ > 0 && begin()) {
            for (; pendingPages_ > 1; --pendingPages_)
                if (!writer_->newPage()) {
                    failPage();
                    break;
                }
            pendingPages_ = 0;
        }
        if (!painter_.isActive() || failed()) return;  // nothing to send
        if (!painter_.end()) {
            if (!stoppedWriting()) fail(QStringLiteral("a nyomtató nem fogadta el a dokumentumot"));
            return;
        }
        if (const QString unwritten = file_->finishWriting(); !unwritten.isEmpty()) {
            fail(unwritten);
            return;
        }
        file_->close();
        if (submit_) {
            const QString reason = submit_(file_->fileName());
            if (!reason.isEmpty()) fail(reason);
        }
    }

    // A printer that prints nothing measures nothing.
    double textWidth(const QString& text) const override {
        if (!writer_) return 0;
        return currentFont().metrics.horizontalAdvance(text) * 72.0 / kResolution / pointsPerUnit();
    }

    double lineHeight() const override {
        if (!writer_) return 0;
        return currentFont().metrics.height() * 72.0 / kResolution / pointsPerUnit();
    }

protected:
    void draw(const QString& text) override {
        if (!writer_ || stoppedWriting()) return;
        if (!painter_.isActive()) {
            if (!begin()) return;
        }
        // Pages finished before this text, each left as it is (a page fed
        // through empty before the first text stays an empty page).
        for (; pendingPages_ > 0; --pendingPages_)
            if (!writer_->newPage()) {
                failPage();
                return;
            }
        const CurrentFont& f = currentFont();
        if (!painterFont_ || !(*painterFont_ == f.key)) {
            painter_.setFont(f.font);
            painterFont_ = f.key;
        }
        constexpr double perPoint = kResolution / 72.0;
        const double x = (origin_.x() + currentX() * pointsPerUnit()) * perPoint;
        const double y = (origin_.y() + currentY() * pointsPerUnit()) * perPoint;
        painter_.drawText(QPointF(x, y + f.metrics.ascent()), text);
    }

private:
    // Device units per inch.
    static constexpr int kResolution = 1200;

    // Whether a write into the file failed: the document fails with the
    // reason, and nothing more is painted into it.
    bool stoppedWriting() {
        const QString reason = file_->unwritten();
        if (reason.isEmpty()) return false;
        fail(reason);
        return true;
    }
    // A new page the writer could not start, mostly for a write that
    // failed.
    void failPage() {
        if (!stoppedWriting()) fail(QStringLiteral("a nyomtató nem tudott új lapot kezdeni"));
    }

    bool begin() {
        if (const QString reason = file_->start(); !reason.isEmpty()) {
            fail(reason);
            return false;
        }
        if (!painter_.begin(writer_.get())) {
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
            font_.emplace(std::move(key), f, writer_.get());
        }
        return *font_;
    }

    std::unique_ptr<PrintFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPointF origin_;
    std::function<QString(const QString&)> submit_;
    QPainter painter_;
    int pendingPages_ = 0;
    mutable std::optional<CurrentFont> font_;
    std::optional<FontKey> painterFont_;  // the font the painter has
};

// A page of these points, to be painted whole.
QPageLayout WholePage(const QSizeF& points) {
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Why nothing can be printed while the print system does not answer.
QString UnreachableReason() { return QStringLiteral("a nyomtatási rendszer nem érhető el"); }

// --- The print system's files --------------------------------------------------------------

// A variable of the environment as the print system takes it: set, even
// when empty, or not set.
std::optional<QString> EnvironmentValue(const char* name) {
    if (const char* value = std::getenv(name)) return QFile::decodeName(value);
    return std::nullopt;
}

// The folder of the user's own print settings, as the print system finds
// it: ".cups" in the folder HOME names (even an empty one), else in the
// account's home folder.
QString UserSettingsFolder() {
    std::optional<QString> home = EnvironmentValue("HOME");
    if (!home) {
        if (const passwd* account = getpwuid(getuid())) home = QFile::decodeName(account->pw_dir);
    }
    return home.value_or(QString()) + QStringLiteral("/.cups");
}

// The folder of the system's print settings: CUPS_SERVERROOT as it is set,
// else the print system's own.
QString SystemSettingsFolder() { return EnvironmentValue("CUPS_SERVERROOT").value_or(QStringLiteral("/etc/cups")); }

QString UserOptionsFile() { return UserSettingsFolder() + QStringLiteral("/lpoptions"); }
QString SystemOptionsFile() { return SystemSettingsFolder() + QStringLiteral("/lpoptions"); }

// Why a settings file of the print system cannot be read without holding
// the print run: it is there but no plain file (the print system would
// wait on a pipe for ever, or read a device without end), or bigger than
// any such file is. Nothing for a file that is missing or a plain file
// within the bound.
QString UnreadableSettingsFile(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};  // not there: not read
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("a(z) %1 nyomtatási beállításfájl nem közönséges fájl").arg(path);
    if (info.st_size > filesize::kIni)
        return QStringLiteral("a(z) %1 nyomtatási beállításfájl túl nagy").arg(path);
    return {};
}

// --- The default destination ---------------------------------------------------------------

// A destination of the print system, with the options kept for it.
using Destination = std::shared_ptr<cups_dest_t>;

// What the print system says about its printers: whether it answered,
// whether it has any printer or class, and its reason when it answered
// with an error.
struct PrintSystemState {
    bool answered = false;
    bool hasPrinters = false;
    QString error;
};

PrintSystemState AskPrintSystem() {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    PrintSystemState state;
    if (!response) return state;  // no answer at all
    state.answered = true;
    state.hasPrinters = ippFindAttribute(response, "printer-name", IPP_TAG_NAME) != nullptr;
    // A print system without printers answers "not found".
    const ipp_status_t status = ippGetStatusCode(response);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
        state.error = QString::fromUtf8(cupsLastErrorString()).trimmed();
    ippDelete(response);
    return state;
}

// Whether the print system's text of its last error is the message
// `english`: as it stands, or in the language the print system words its
// messages in for this thread (from LC_ALL, LC_MESSAGES or LANG; a German
// desktop gets "Kein voreingestelltes Ziel."). The print system's programs
// word their messages through its library's own lookup, which it exports;
// without it only the English text is known.
bool PrintSystemSays(const QString& own, const char* english) {
    if (own == QLatin1String(english)) return true;
    using Lookup = const char* (*)(cups_lang_t*, const char*);
    static const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_DEFAULT, "_cupsLangString"));
    if (!lookup) return false;
    cups_lang_t* language = cupsLangDefault();
    const char* worded = language ? lookup(language, english) : nullptr;
    return worded && own == QString::fromUtf8(worded).trimmed();
}

// The cause the print system gives for finding no default, in the user's
// language: its own text when it is none of the causes it names.
QString NoDefaultReason(const QString& own) {
    const auto namedBy = [](const char* variable) {
        const QString value = EnvironmentValue(variable).value_or(QString());
        if (value.isEmpty())
            return QStringLiteral("az alapértelmezettnek megadott nyomtató neve üres (%1)").arg(QLatin1String(variable));
        return QStringLiteral("nem létezik az alapértelmezettnek megadott %1 nyomtató (%2)")
            .arg(value, QLatin1String(variable));
    };
    const auto namedIn = [](const QString& file) {
        return QStringLiteral("nem létezik az alapértelmezettnek megadott nyomtató (%1)").arg(file);
    };
    if (PrintSystemSays(own, "LPDEST environment variable names default destination that does not exist."))
        return namedBy("LPDEST");
    if (PrintSystemSays(own, "PRINTER environment variable names default destination that does not exist."))
        return namedBy("PRINTER");
    if (PrintSystemSays(own, "~/.cups/lpoptions file names default destination that does not exist."))
        return namedIn(UserOptionsFile());
    if (PrintSystemSays(own, "/etc/cups/lpoptions file names default destination that does not exist."))
        return namedIn(SystemOptionsFile());
    if (own.isEmpty() || PrintSystemSays(own, "No default destination."))
        return QStringLiteral("nincs beállítva alapértelmezett nyomtató");
    return own;
}

// The destination `lp` prints on: the print system's own choice of the
// default, with the options kept for it. Without one, the reason: the
// print system's own, once it is known that it answers and has printers
// (it says "not found" also when it cannot be reached).
Destination DefaultDestination(QString* reason) {
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr))
        return Destination(dest, [](cups_dest_t* d) { cupsFreeDests(1, d); });
    const QString own = QString::fromUtf8(cupsLastErrorString()).trimmed();
    const PrintSystemState state = AskPrintSystem();
    if (!state.answered)
        *reason = UnreachableReason();
    else if (!state.error.isEmpty())
        *reason = state.error;
    else if (!state.hasPrinters)
        *reason = QStringLiteral("nincs telepített nyomtató");
    else
        *reason = NoDefaultReason(own);
    return nullptr;
}

// --- The paper -----------------------------------------------------------------------------

// The paper a destination prints on: as its model marks it with the
// destination's options (the print system's defaults for the printer and
// the options kept for it or its instance); for a printer without a model,
// the print system's default medium for it; for one it knows no paper of
// (a raw queue, which passes the document on as it is), A4, all of it
// printable. `landscape` is the turn the model gives a page printed
// "landscape" (90 or -90).
Paper DestinationPaper(const cups_dest_t& dest, int* landscape) {
    *landscape = 90;
    char model[1024] = "";
    time_t modified = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (cupsGetPPD3(CUPS_HTTP_DEFAULT, dest.name, &modified, model, sizeof model) == HTTP_STATUS_OK) {
        ppd_file_t* ppd = ppdOpenFile(model);
        ::unlink(model);
        if (ppd) {
            ppdMarkDefaults(ppd);
            cupsMarkOptions(ppd, dest.num_options, dest.options);
            std::optional<Paper> paper;
            if (const ppd_size_t* size = ppdPageSize(ppd, nullptr); size && size->width > 0 && size->length > 0)
                paper = Paper{QSizeF(size->width, size->length),
                              QMarginsF(size->left, size->length - size->top, size->width - size->right, size->bottom)};
            if (ppd->landscape < 0) *landscape = -90;
            ppdClose(ppd);
            if (paper) return *paper;
        }
    }
#pragma GCC diagnostic pop
    std::optional<Paper> paper;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, const_cast<cups_dest_t*>(&dest))) {
        cups_size_t size{};
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, const_cast<cups_dest_t*>(&dest), info, CUPS_MEDIA_FLAGS_DEFAULT,
                                    &size) &&
            size.width > 0 && size.length > 0) {
            constexpr double kPointsPerHundredth = 72.0 / 2540.0;
            paper = Paper{QSizeF(size.width, size.length) * kPointsPerHundredth,
                          QMarginsF(size.left, size.top, size.right, size.bottom) * kPointsPerHundredth};
        }
        cupsFreeDestInfo(info);
    }
    return paper.value_or(Paper{QPageSize(QPageSize::A4).size(QPageSize::Point), QMarginsF()});
}

// How a destination's options turn the page on the paper: the
// "orientation-requested" value, else "landscape" (turned as its model
// says), else upright.
PageTurn DestinationTurn(const cups_dest_t& dest, int landscape) {
    if (const char* value = cupsGetOption("orientation-requested", dest.num_options, dest.options)) {
        switch (std::atoi(value)) {
        case 4: return PageTurn::Landscape;
        case 5: return PageTurn::ReverseLandscape;
        case 6: return PageTurn::ReversePortrait;
        default: return PageTurn::Portrait;
        }
    }
    if (const char* value = cupsGetOption("landscape", dest.num_options, dest.options)) {
        const QByteArray v = QByteArray(value).toLower();
        if (v != "no" && v != "off" && v != "false")
            return landscape < 0 ? PageTurn::ReverseLandscape : PageTurn::Landscape;
    }
    return PageTurn::Portrait;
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

PageOnPaper PlacePage(const Paper& paper, PageTurn turn) {
    const QSizeF size = paper.size;
    const QMarginsF m = paper.margins;
    switch (turn) {
    case PageTurn::Portrait: return {size, m};
    // The page's top edge lies along the paper's left edge, its left edge
    // along the paper's bottom edge.
    case PageTurn::Landscape: return {size.transposed(), QMarginsF(m.bottom(), m.left(), m.top(), m.right())};
    // The page's top edge lies along the paper's right edge, its left edge
    // along the paper's top edge.
    case PageTurn::ReverseLandscape: return {size.transposed(), QMarginsF(m.top(), m.right(), m.bottom(), m.left())};
    // Upside down.
    case PageTurn::ReversePortrait: return {size, QMarginsF(m.right(), m.bottom(), m.left(), m.top())};
    }
    return {size, m};
}

QStringList PrintSystemSettingsFiles() {
    return {UserOptionsFile(), SystemOptionsFile(), UserSettingsFolder() + QStringLiteral("/client.conf"),
            SystemSettingsFolder() + QStringLiteral("/client.conf")};
}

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
    auto failed = [](const QString& reason) { return std::make_unique<QtPrinter>(reason); };
    // The print system reads these files at its every call, and waits or
    // reads without end where one is a pipe or a device.
    for (const QString& file : PrintSystemSettingsFiles())
        if (const QString unreadable = UnreadableSettingsFile(file); !unreadable.isEmpty()) return failed(unreadable);
    QString reason;
    const Destination dest = DefaultDestination(&reason);
    if (!dest) return failed(reason);
    // The destination's own paper, turned as its options say, painted
    // whole; positions start at the top left of the printable area that
    // the printer declares, exactly.
    int landscape = 90;
    const PageOnPaper page = PlacePage(DestinationPaper(*dest, &landscape), DestinationTurn(*dest, landscape));
    // The pages are painted into a PDF file, which is then handed to the
    // print system as the job, so that its answer is known.
    std::unique_ptr<PrintFile> file = PrintFile::Temporary();
    if (!file) return failed(QStringLiteral("a nyomtatási fájl nem hozható létre a(z) %1 mappában").arg(QDir::tempPath()));
    const QString title = QCoreApplication::applicationName();
    return std::make_unique<QtPrinter>(std::move(file), WholePage(page.size),
                                       QPointF(page.margins.left(), page.margins.top()),
                                       [dest, title](const QString& path) { return SubmitJob(*dest, path, title); });
}

std::unique_ptr<Printer> OpenPdfPrinter(const QString& path) {
    return std::make_unique<QtPrinter>(std::make_unique<PrintFile>(path),
                                       WholePage(QPageSize(QPageSize::A4).size(QPageSize::Point)));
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
