#include "platform/printpaper.h"

// The paper a job prints on is the one the printer's model marks with the
// destination's options, as the print system marks it for the job; libcups
// keeps that interface only under its older name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <thread>

#include "common/filesizes.h"

namespace vplat::printsystem {

namespace {

constexpr double kPointsPerHundredthMillimetre = 72.0 / 2540.0;

// The whole of an A4 sheet: the paper of a printer the print system knows
// no paper of (a raw queue, which passes the document on as it is).
Paper WholeA4() { return Paper{QStringLiteral("A4"), QSizeF(595, 842), QMarginsF()}; }

// The attributes the paper of a printer is read from.
const char* const kMediaAttributes[] = {"media-col-default",           "media-default",
                                        "media-col-database",          "media-left-margin-supported",
                                        "media-top-margin-supported",  "media-right-margin-supported",
                                        "media-bottom-margin-supported"};

// The attributes of a printer about its paper, asked at `uri` on the
// connection; nothing, with the connection's failure, when it does not
// answer or answers with an error.
Connection::Answer AskPrinterMedia(Connection& connection, const char* uri, const char* resource) {
    Request request = Owned(NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri));
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(kMediaAttributes)), nullptr, kMediaAttributes);
    return connection.exchangeGranted(request.get(), resource);
}

// The paper of a destination without a model of its own, as its printer
// reports it: the print system's answer for the queue, else (for a queue
// whose device is an IPP printer) the printer's own; else a whole A4
// sheet. Nothing, with the reason, when it cannot be asked.
std::optional<Paper> PaperOfPrinterItself(Connection& connection, const cups_dest_t& dest, Talk& talk,
                                          QString* reason) {
    const char* media = cupsGetOption("media", dest.num_options, dest.options);
    if (!media) media = cupsGetOption("PageSize", dest.num_options, dest.options);
    if (const char* queue = cupsGetOption("printer-uri-supported", dest.num_options, dest.options)) {
        Connection::Answer answer = AskPrinterMedia(connection, queue, "/");
        if (!answer) {
            *reason = Told(connection.failure(), connection.party());
            return std::nullopt;
        }
        if (std::optional<Paper> paper = printsystem::PaperOfPrinter(answer.get(), media)) return paper;
    }
    const char* deviceUri = cupsGetOption("device-uri", dest.num_options, dest.options);
    const std::optional<Address> device = AddressOf(deviceUri);
    if (!device) return WholeA4();
    const QByteArray& kind = device->scheme;
    if (kind != "ipp" && kind != "ipps" && kind != "http" && kind != "https") return WholeA4();
    Connection printer(talk, Party::Printer);
    const bool secure = kind == "ipps" || kind == "https";
    Connection::Answer answer(nullptr, ippDelete);
    if (printer.open(device->host, device->port, secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED))
        answer = AskPrinterMedia(printer, deviceUri, device->resource.constData());
    if (!answer) {
        *reason = QStringLiteral("a(z) %1 nyomtató papírja nem kérdezhető le: %2")
                      .arg(QString::fromUtf8(dest.name), Told(printer.failure(), Party::Printer));
        return std::nullopt;
    }
    std::optional<Paper> paper = printsystem::PaperOfPrinter(answer.get(), media);
    return paper ? *paper : WholeA4();
}

// The size a paper name stands for, as the print system reads the name: a
// standard name ("iso_a4_210x297mm", "custom_100x200mm_100x200mm"), an
// older one ("a4", "na-letter"), or a model's ("A4", "Custom.82.5x190.3mm").
// Nothing for a name that gives no size.
const pwg_media_t* MediaOfName(const char* name) {
    const pwg_media_t* size = pwgMediaForPWG(name);
    if (!size) size = pwgMediaForLegacy(name);
    if (!size) size = pwgMediaForPPD(name);
    if (!size || size->width <= 0 || size->length <= 0) return nullptr;
    return size;
}

// The paper of a model that the print system hands its filters for a
// paper name of a "media" option: the model's paper of that name (in any
// case); else the model's paper closest to the size the name stands for,
// within 5 points each way; else, where the model takes papers of the
// user's own size and the size lies within its bounds, that size in whole
// points, cut down ("Custom.WxH"). Empty when the name maps onto none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QByteArray PaperNameForMedia(ppd_file_t* ppd, const QByteArray& name) {
    if (name.isEmpty()) return {};
    for (int i = 0; i < ppd->num_sizes; ++i)
        if (strcasecmp(ppd->sizes[i].name, name.constData()) == 0) return ppd->sizes[i].name;
    const pwg_media_t* size = MediaOfName(name.constData());
    if (!size) return {};
    // Sizes in hundredths of a millimetre; 5 points are about 176 of them.
    constexpr double kPerPoint = 2540.0 / 72.0;
    const ppd_size_t* closest = nullptr;
    double nearest = 0;
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& paper = ppd->sizes[i];
        if (strncasecmp(paper.name, "Custom", 6) == 0) continue;
        const double dw = paper.width * kPerPoint - size->width, dl = paper.length * kPerPoint - size->length;
        if (std::abs(dw) >= 176 || std::abs(dl) >= 176) continue;
        if (!closest || std::abs(dw) + std::abs(dl) < nearest) {
            closest = &paper;
            nearest = std::abs(dw) + std::abs(dl);
        }
    }
    if (closest) return closest->name;
    const double width = size->width / kPerPoint, length = size->length / kPerPoint;
    if (ppd->variable_sizes && width >= ppd->custom_min[0] && width <= ppd->custom_max[0] &&
        length >= ppd->custom_min[1] && length <= ppd->custom_max[1])
        return "Custom." + QByteArray::number(int(width)) + 'x' + QByteArray::number(int(length));
    return {};
}
#pragma GCC diagnostic pop

}  // namespace

std::optional<DestinationPaper> PaperOf(Connection& connection, const cups_dest_t& dest, Talk& talk, QString* reason) {
    const auto tooLarge = [&](const QString& bound) {
        *reason = QStringLiteral("a(z) %1 nyomtató modellfájlja túl nagy (%2)").arg(QString::fromUtf8(dest.name), bound);
        return std::nullopt;
    };
    // The model, fetched into memory: nothing is written to disk.
    QByteArray model;
    const QByteArray resource = QByteArray("/printers/") + dest.name + ".ppd";
    const Connection::Fetch fetched = connection.fetch(resource.constData(), &model, filesize::kPrinterModel);
    PageTurn landscapeTurn = PageTurn::Landscape;
    std::optional<Paper> paper;
    switch (fetched) {
    case Connection::Fetch::Fetched: {
        QString bound;
        if (std::optional<ModelReading> reading =
                ReadModel(model, dest.num_options, dest.options, &talk.watch, &bound)) {
            paper = reading->paper;
            landscapeTurn = reading->landscapeTurn;
        } else if (!bound.isEmpty()) {
            return tooLarge(bound);
        }
        break;
    }
    case Connection::Fetch::Missing: break;
    case Connection::Fetch::TooLarge:
        return tooLarge(QStringLiteral("több mint %1 MiB").arg(filesize::kPrinterModel / filesize::kMiB));
    case Connection::Fetch::Failed:
        *reason = Told(connection.failure(), connection.party());
        return std::nullopt;
    }
    model = QByteArray();
    if (!paper) paper = PaperOfPrinterItself(connection, dest, talk, reason);
    if (!paper) return std::nullopt;
    return DestinationPaper{*paper, TurnOfOptions(cupsGetOption("landscape", dest.num_options, dest.options),
                                                  cupsGetOption("orientation-requested", dest.num_options,
                                                                dest.options),
                                                  landscapeTurn)};
}

ModelEntries CountModelEntries(const QByteArray& model) {
    ModelEntries entries;
    const auto kindOf = [&](QByteArrayView keyword) -> qsizetype* {
        if (keyword == "PageSize" || keyword == "PageRegion" || keyword == "ImageableArea" ||
            keyword == "PaperDimension")
            return &entries.papers;
        if (keyword == "OpenUI" || keyword == "JCLOpenUI") return &entries.options;
        if (keyword == "OpenGroup" || keyword == "OpenSubGroup") return &entries.groups;
        if (keyword.startsWith("Custom") || keyword.startsWith("ParamCustom")) return &entries.custom;
        return nullptr;
    };
    const char* at = model.constData();
    const char* const end = at + model.size();
    while (at < end) {
        const char* lineEnd = std::find_if(at, end, [](char c) { return c == '\r' || c == '\n'; });
        if (lineEnd - at > 1 && at[0] == '*' && at[1] != '%') {
            const char* keywordEnd =
                std::find_if(at + 1, lineEnd, [](char c) { return c == ':' || c == ' ' || c == '\t' || c == '/'; });
            if (qsizetype* kind = kindOf(QByteArrayView(at + 1, keywordEnd - at - 1))) ++*kind;
            ++entries.all;
        }
        at = lineEnd + 1;
    }
    return entries;
}

QString ModelTooLarge(const QByteArray& model) {
    // A real model holds some hundred entries of each kind, a few thousand
    // entries in all, some ten thousand with the translations into many
    // languages.
    const ModelEntries entries = CountModelEntries(model);
    struct Bound {
        qsizetype count;
        qsizetype most;
        const char* what;
    };
    for (const Bound& bound : {Bound{entries.papers, 10000, "papírbejegyzés"}, Bound{entries.options, 2000, "beállítás"},
                               Bound{entries.groups, 500, "beállításcsoport"},
                               Bound{entries.custom, 2000, "egyéni értékbejegyzés"},
                               Bound{entries.all, 200000, "bejegyzés"}})
        if (bound.count > bound.most)
            return QStringLiteral("több mint %1 %2").arg(bound.most).arg(QString::fromUtf8(bound.what));
    return {};
}

std::optional<ModelReading> ReadModel(const QByteArray& model, int numOptions, cups_option_t* options,
                                      aside::Watch* watch, QString* tooLarge) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (model.isEmpty()) return std::nullopt;
    if (QString bound = ModelTooLarge(model); !bound.isEmpty()) {
        if (tooLarge) *tooLarge = std::move(bound);
        return std::nullopt;
    }
    // The library reads a model only from a file descriptor: it gets one
    // end of a socket pair, and the text is handed in at the other, so that
    // no file is made for it, not even one in memory. The window stops the
    // handing in when it stops waiting: the reading then ends with what it
    // has.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    std::thread feeder([&model, end = ends[1]] {
        for (qsizetype done = 0; done < model.size();) {
            const ssize_t n = ::send(end, model.constData() + done, size_t(model.size() - done), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the reading stopped early
            done += n;
        }
        ::shutdown(end, SHUT_WR);
    });
    ppd_file_t* ppd;
    {
        const aside::Shutter stop =
            watch ? watch->shutWhen(aside::Stage::Work, [end = ends[1]] { ::shutdown(end, SHUT_RDWR); })
                  : aside::Shutter();
        // The reading takes its end and closes it.
        ppd = ppdOpenFd(ends[0]);
        feeder.join();
    }
    ::close(ends[1]);
    if (!ppd) return std::nullopt;
    ppdMarkDefaults(ppd);
    // A "media" option reaches the print filters as the paper of the model
    // the print system maps it onto, unless the options name that paper
    // themselves: the mapped paper is marked in its place.
    cups_option_t* marked = nullptr;
    int markedCount = 0;
    const char* media = cupsGetOption("media", numOptions, options);
    if (media && !cupsGetOption("PageSize", numOptions, options) &&
        !cupsGetOption("PageRegion", numOptions, options)) {
        const QByteArray paper = PaperNameForMedia(ppd, QByteArray(media).split(',').first().trimmed());
        if (!paper.isEmpty()) {
            for (int i = 0; i < numOptions; ++i)
                if (strcasecmp(options[i].name, "media") != 0)
                    markedCount = cupsAddOption(options[i].name, options[i].value, markedCount, &marked);
            markedCount = cupsAddOption("PageSize", paper.constData(), markedCount, &marked);
        }
    }
    if (marked)
        cupsMarkOptions(ppd, markedCount, marked);
    else
        cupsMarkOptions(ppd, numOptions, options);
    cupsFreeOptions(markedCount, marked);
    std::optional<ModelReading> reading;
    if (const ppd_size_t* size = ppdPageSize(ppd, nullptr)) {
        ModelPaper declared{QString::fromUtf8(size->name), size->width, size->length, std::nullopt};
        // A paper whose model declares no printable area for it has its
        // four edges all naught.
        if (size->left != 0 || size->bottom != 0 || size->right != 0 || size->top != 0)
            declared.area = std::array<double, 4>{size->left, size->bottom, size->right, size->top};
        reading = ModelReading{PaperOfModel(declared),
                               ppd->landscape < 0 ? PageTurn::ReverseLandscape : PageTurn::Landscape};
    }
    ppdClose(ppd);
#pragma GCC diagnostic pop
    return reading;
}

std::optional<Paper> PaperOfPrinter(ipp_t* attributes, const char* media) {
    // Margins and sizes are in hundredths of a millimetre.
    const auto points = [](int hundredths) { return hundredths * kPointsPerHundredthMillimetre; };
    const auto largest = [&](const char* name) {
        int most = 0;
        if (ipp_attribute_t* a = ippFindAttribute(attributes, name, IPP_TAG_INTEGER))
            for (int i = 0; i < ippGetCount(a); ++i) most = std::max(most, ippGetInteger(a, i));
        return points(most);
    };
    const QMarginsF supported(largest("media-left-margin-supported"), largest("media-top-margin-supported"),
                              largest("media-right-margin-supported"), largest("media-bottom-margin-supported"));
    // A "media-col" collection: its size and margins (margins it does not
    // give count as the largest supported).
    const auto ofCollection = [&](ipp_t* col) -> std::optional<Paper> {
        ipp_t* size = ippGetCollection(ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION), 0);
        ipp_attribute_t* x = size ? ippFindAttribute(size, "x-dimension", IPP_TAG_INTEGER) : nullptr;
        ipp_attribute_t* y = size ? ippFindAttribute(size, "y-dimension", IPP_TAG_INTEGER) : nullptr;
        if (!x || !y) return std::nullopt;
        const auto margin = [&](const char* name, double otherwise) {
            ipp_attribute_t* m = ippFindAttribute(col, name, IPP_TAG_INTEGER);
            return m ? points(ippGetInteger(m, 0)) : otherwise;
        };
        QString name;
        if (ipp_attribute_t* n = ippFindAttribute(col, "media-size-name", IPP_TAG_ZERO))
            name = QString::fromUtf8(ippGetString(n, 0, nullptr));
        return Paper{name, QSizeF(points(ippGetInteger(x, 0)), points(ippGetInteger(y, 0))),
                     QMarginsF(margin("media-left-margin", supported.left()),
                               margin("media-top-margin", supported.top()),
                               margin("media-right-margin", supported.right()),
                               margin("media-bottom-margin", supported.bottom()))};
    };
    // A paper named by a keyword: the size the name stands for.
    const auto ofName = [&](const char* keyword) -> std::optional<Paper> {
        const pwg_media_t* size = MediaOfName(keyword);
        if (!size) return std::nullopt;
        return Paper{QString::fromUtf8(keyword), QSizeF(points(size->width), points(size->length)), supported};
    };
    if (media) {
        // The first of the option's comma-separated values that names a
        // paper (others name a tray or a kind of paper).
        for (const QByteArray& part : QByteArray(media).split(',')) {
            const QByteArray name = part.trimmed();
            if (ipp_attribute_t* database = ippFindAttribute(attributes, "media-col-database", IPP_TAG_BEGIN_COLLECTION))
                for (int i = 0; i < ippGetCount(database); ++i) {
                    ipp_t* col = ippGetCollection(database, i);
                    for (const char* key : {"media-size-name", "media-key"})
                        if (ipp_attribute_t* n = ippFindAttribute(col, key, IPP_TAG_ZERO);
                            n && name == ippGetString(n, 0, nullptr))
                            if (std::optional<Paper> paper = ofCollection(col)) return paper;
                }
            if (std::optional<Paper> paper = ofName(name.constData())) return paper;
        }
    }
    if (ipp_attribute_t* col = ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION))
        if (std::optional<Paper> paper = ofCollection(ippGetCollection(col, 0))) return paper;
    if (ipp_attribute_t* keyword = ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO))
        if (const char* name = ippGetString(keyword, 0, nullptr))
            if (std::optional<Paper> paper = ofName(name)) return paper;
    return std::nullopt;
}


}  // namespace vplat::printsystem
