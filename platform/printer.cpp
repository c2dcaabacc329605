#include "platform/printer.h"

#include <QBuffer>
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

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/paper.h"
#include "platform/printsystem.h"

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
// here.
class PrintFile : public QFile {
public:
    explicit PrintFile(const QString& path) : QFile(path) {}
    ~PrintFile() override { close(); }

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
    int error_ = 0;
};

// Qt's PDF writer as the printer, painting into a file or into memory. The
// painter starts at the first text, so a document with nothing printed
// sends nothing; a new page is made real only when something is printed on
// it, so no blank page follows the last one printed. A new page before
// anything was printed (a page fed through empty) stays a page. The
// painting covers the whole page; `origin` is the top left of the
// printable area from the page's corner, in points, added to every
// position as it stands (the PDF writer would round margins to whole
// points). A document painted into memory is handed on by `submit` at its
// end, which returns why it could not be, or nothing; its pages are given
// the page's exact size first (the PDF writer writes whole points).
class QtPrinter : public Printer {
public:
    // Into a file.
    QtPrinter(std::unique_ptr<PrintFile> file, QSizeF page, QPointF origin = {})
        : file_(std::move(file)), page_(page), origin_(origin) {
        makeWriter(file_.get());
    }
    // Into memory, handed on at the end.
    QtPrinter(QSizeF page, QPointF origin, std::function<QString(const QByteArray&)> submit)
        : page_(page), origin_(origin), submit_(std::move(submit)) {
        makeWriter(&memory_);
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
        // The end cannot fail of itself: what it writes goes to memory, or
        // into the file, whose every write is watched.
        painter_.end();
        if (file_) {
            if (const QString unwritten = file_->finishWriting(); !unwritten.isEmpty()) fail(unwritten);
            file_->close();
            return;
        }
        memory_.close();
        QByteArray document = memory_.data();
        memory_.setData(QByteArray());
        FitPageBoxes(document, page_);
        if (const QString reason = submit_(document); !reason.isEmpty()) fail(reason);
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

    void makeWriter(QIODevice* device) {
        writer_ = std::make_unique<QPdfWriter>(device);
        writer_->setResolution(kResolution);
        writer_->setPageLayout(QPageLayout(QPageSize(page_, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer_->setTitle(QCoreApplication::applicationName());
        writer_->setCreator(QCoreApplication::applicationName());
    }

    // Whether a write into the file failed: the document fails with the
    // reason, and nothing more is painted into it.
    bool stoppedWriting() {
        if (!file_) return false;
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

    // Starts the document at its first page: opens what it is painted into
    // and starts the painter on it. A painter that did not start would leave
    // every text unpainted and the document empty, handed on as if printed:
    // the document fails instead.
    bool begin() {
        if (file_) {
            if (const QString reason = file_->start(); !reason.isEmpty()) {
                fail(reason);
                return false;
            }
        }
        if ((!file_ && !memory_.open(QIODevice::WriteOnly)) || !painter_.begin(writer_.get())) {
            fail(QStringLiteral("a nyomtatási dokumentum nem kezdhető el"));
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
    QBuffer memory_;
    std::unique_ptr<QPdfWriter> writer_;
    QSizeF page_;
    QPointF origin_;
    std::function<QString(const QByteArray&)> submit_;
    QPainter painter_;
    int pendingPages_ = 0;
    mutable std::optional<CurrentFont> font_;
    std::optional<FontKey> painterFont_;  // the font the painter has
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
    return OpenSystemPrinter();
}

std::unique_ptr<Printer> OpenSystemPrinter() {
    printsystem::Opened opened = printsystem::OpenDefaultDestination();
    if (!opened.destination) return std::make_unique<QtPrinter>(opened.reason);
    // The destination's own paper, turned as its options say, painted
    // whole; positions start at the top left of the printable area that
    // the printer declares, exactly.
    const Paper page = opened.page;
    const QString title = QCoreApplication::applicationName();
    return std::make_unique<QtPrinter>(page.size, QPointF(page.margins.left(), page.margins.top()),
                                       [opened = std::move(opened), title](const QByteArray& document) {
                                           return printsystem::Submit(opened, document, title);
                                       });
}

std::unique_ptr<Printer> OpenPdfPrinter(const QString& path) {
    return std::make_unique<QtPrinter>(std::make_unique<PrintFile>(path), QSizeF(595, 842));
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
