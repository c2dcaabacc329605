/*
 * Turns the failure of a print's step into a Hungarian phrase for the user. An IPP answer first
 * becomes a Failure, which keeps its status only when StatusWording has words for that number.
 * Wording then picks the sentence of the cause and fills its placeholders. The status phrases
 * continue a sentence that starts with the party's name, so a new one must read on from there.
 * Nothing is stored here: the seconds shown are those in force when the text is made.
 */
#include "platform/printwording.h"

#include "platform/printsystem.h"

namespace vplat::printsystem {

namespace {

// Three significant digits without trailing zeros: 10000 ms gives "10" and 1250 ms gives "1.25".
QString Seconds(std::chrono::milliseconds time) { return QString::number(double(time.count()) / 1000.0, 'g', 3); }

// The party of a step as the messages name it: who did it, and with whom
// the connection was.
struct PartyWords {
    const char* who;
    // Hungarian expresses "with" by the noun's ending, so this form is kept whole instead of being
    // built from `who`.
    const char* withWhom;
};
PartyWords WordsOf(Party party) {
    return party == Party::Printer ? PartyWords{"a nyomtató", "a nyomtatóval"}
                                   : PartyWords{"a nyomtatási rendszer", "a nyomtatási rendszerrel"};
}

// Each cause of a failed step as the user reads it: {who} and {with} the
// party, {patience} and {longest} seconds, {user} the user asked for a
// password, {detail} the failure's detail, {status} what its status says.
struct CauseText {
    Cause cause;
    const char* text;
};
// A cause without a row here is worded as an empty text, so a new Cause needs its own row. None
// has no row because it is no failure. Status and HttpStatus share a pattern and differ in where
// Wording takes {status} from.
constexpr CauseText kCauseTexts[] = {
    {Cause::Unreachable, "{who} nem érhető el"},
    {Cause::Silent, "{who} {patience} másodpercig nem válaszolt"},
    {Cause::Late, "{who} túl lassan válaszolt: a nyomtatás {longest} másodperc alatt sem készült el"},
    {Cause::Lost, "megszakadt a kapcsolat {with}"},
    {Cause::NoPassword, "{who} jelszót kért ({user} felhasználó), de nem kapott"},
    {Cause::PasswordRefused, "{who} nem fogadta el a megadott jelszót"},
    {Cause::CannotSignIn, "{who} olyan bejelentkezést kér ({detail}), amilyet ez a program nem tud adni"},
    {Cause::Status, "{who} {status}"},
    {Cause::HttpStatus, "{who} {status}"},
    {Cause::NotIpp, "{who} nem nyomtatási választ adott: {detail}"},
    {Cause::Garbled, "{who} válasza értelmezhetetlen"},
    {Cause::TooLarge, "{who} túl nagy választ küldött"},
};

// What an HTTP status answered instead of an IPP answer says, after the
// party's name.
QString HttpStatusWording(int status) {
    switch (status) {
    case 400: return QStringLiteral("hibásnak találta a kérést");
    case 401: return QStringLiteral("bejelentkezést kér");
    case 403: return QStringLiteral("megtagadta a hozzáférést");
    case 404: return QStringLiteral("nem ismeri a kért címet");
    case 405:
    case 501: return QStringLiteral("nem ismeri a kért műveletet");
    case 413: return QStringLiteral("túl nagynak találta a kérést");
    case 426: return QStringLiteral("titkosított kapcsolatot kér");
    case 503: return QStringLiteral("jelenleg nem szolgál ki kéréseket");
    default: break;
    }
    // 501 and 503 have returned above. Another server error, such as 502, shows its number here,
    // and a number outside the class, such as 302, gets the unexpected-answer text below.
    if (status >= 500 && status < 600) return QStringLiteral("belső hibát jelzett (HTTP %1)").arg(status);
    return QStringLiteral("váratlan választ adott (HTTP %1)").arg(status);
}

// The print system's own words of a refusal, as it gave them in its
// answer: printable text only, of reasonable length; nothing when they
// only name the status.
QString OwnWords(const QString& text, int status) {
    QString own;
    // The test is made on single UTF-16 units, so characters stored as surrogate pairs drop out
    // along with control characters, and the cut at 200 below cannot split a pair.
    for (const QChar c : text)
        if (c.isPrint()) own += c;
    own = own.simplified();
    if (own.size() > 200) own = own.left(200) + QChar(0x2026);
    // ippErrorString gives the library's keyword, such as client-error-not-found for 0x0406, which
    // adds nothing to the Hungarian words. "Success" beside an error would contradict it.
    if (own.isEmpty() || own == QLatin1String(ippErrorString(ipp_status_t(status))) ||
        own.compare(QLatin1String("Success"), Qt::CaseInsensitive) == 0)
        return {};
    return own;
}
}  // namespace

// An empty result also has a use as a test: FailureOfAnswer takes it to mean that the number is no
// known error. Giving words to more numbers therefore changes which answers count as readable.
QString StatusWording(int status) {
    struct Text {
        int status;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {0x0400, "hibásnak találta a kérést"},
        {0x0401, "megtagadta a kérést"},
        {0x0402, "bejelentkezést kér"},
        {0x0403, "ennek a felhasználónak nem engedi a kérést"},
        {0x0404, "most nem tudja teljesíteni a kérést"},
        {0x0405, "túl sokáig várt a kérés folytatására"},
        {0x0406, "nem találja a kért nyomtatót vagy feladatot"},
        {0x0407, "szerint a kért nyomtató vagy feladat már nem létezik"},
        {0x0408, "túl nagynak találta a kérést"},
        {0x0409, "túl hosszúnak találta a kérés egy értékét"},
        {0x040A, "nem fogadja el a dokumentum formátumát"},
        {0x040B, "nem ismeri a nyomtatási beállítások némelyikét"},
        {0x040C, "nem ismeri a kért címet"},
        {0x040D, "nem ismeri a kérés karakterkészletét"},
        {0x040E, "ellentmondónak találta a nyomtatási beállításokat"},
        {0x040F, "nem ismeri a dokumentum tömörítését"},
        {0x0410, "nem tudta kibontani a dokumentumot"},
        {0x0411, "hibásnak találta a dokumentumot"},
        {0x0412, "nem fér hozzá a dokumentumhoz"},
        {0x0413, "nem engedi módosítani a kért beállításokat"},
        {0x0418, "nem tudja megnyitni a jelszóval védett dokumentumot"},
        {0x0419, "nem kapott engedélyt a dokumentum nyomtatására"},
        {0x041A, "nem fogadja el a dokumentum védelmét"},
        {0x041B, "nem tudja kinyomtatni a dokumentumot"},
        {0x0500, "belső hibát jelzett"},
        {0x0501, "nem ismeri a kért műveletet"},
        {0x0502, "jelenleg nem szolgál ki kéréseket"},
        {0x0503, "nem ismeri a kérés változatát"},
        {0x0504, "szerint a nyomtató eszközhibát jelzett"},
        {0x0505, "átmeneti hibát jelzett"},
        {0x0506, "szerint a nyomtató most nem fogad nyomtatási feladatot"},
        {0x0507, "túlterhelt, most nem fogad kérést"},
        {0x0508, "törölte a nyomtatási feladatot"},
        {0x0509, "nem fogad több dokumentumból álló feladatot"},
        {0x050A, "szerint a nyomtató ki van kapcsolva"},
        {0x050B, "túl sok nyomtatási feladatot tart"},
        {0x050C, "túl sok dokumentumot tart"},
        {0x1000, "bejelentkezést kér"},
        {0x1001, "nem fogadta el a titkosított kapcsolat tanúsítványát"},
        {0x1002, "titkosított kapcsolatot kér"},
    };
    // Exact numbers go first, since the class ranges below would cover them with vaguer words.
    // 0x0414 is not in the table and gets the general text of the 0x04 class.
    for (const Text& t : kTexts)
        if (t.status == status) return QString::fromUtf8(t.text);
    // Errors that have no words of their own, by their class.
    if (status >= 0x0400 && status <= 0x04FF) return QStringLiteral("hibásnak találta a kérést");
    if ((status >= 0x0500 && status <= 0x05FF) || (status >= 0x1000 && status <= 0x10FF))
        return QStringLiteral("hibát jelzett");
    // Reached by numbers outside the error classes, such as 0x0000 or 0x0300.
    return {};
}

QString Wording(const Failure& failure, Party party, const QString& user) {
    const PartyWords words = WordsOf(party);
    QString status;
    // For the other causes `status` stays empty, which does no harm because their sentences have
    // no {status}.
    if (failure.cause == Cause::Status) {
        status = StatusWording(failure.status);
        if (!failure.detail.isEmpty()) status += QStringLiteral(" (\u201E%1\u201D)").arg(failure.detail);
    } else if (failure.cause == Cause::HttpStatus) {
        status = HttpStatusWording(failure.status);
    }
    for (const CauseText& t : kCauseTexts) {
        if (t.cause != failure.cause) continue;
        // The status words and the detail, which may carry the answering party's own text, go in
        // last, so a "{who}" or "{user}" inside them stays as it is.
        return QString::fromUtf8(t.text)
            .replace(QStringLiteral("{who}"), QString::fromUtf8(words.who))
            .replace(QStringLiteral("{with}"), QString::fromUtf8(words.withWhom))
            .replace(QStringLiteral("{patience}"), Seconds(Patience()))
            .replace(QStringLiteral("{longest}"), Seconds(LongestWait()))
            .replace(QStringLiteral("{user}"), user)
            .replace(QStringLiteral("{status}"), status)
            .replace(QStringLiteral("{detail}"), failure.detail);
    }
    return {};
}

Failure FailureOfAnswer(ipp_t* answer) {
    const int status = ippGetStatusCode(answer);
    // The whole range counts as success, not just zero, and the empty Failure returned tests as
    // false.
    if (status >= 0 && status <= 0x00FF) return {};
    // 0x0300 is neither success nor a known error, so it ends here as Garbled, without its number.
    if (StatusWording(status).isEmpty()) return {Cause::Garbled};
    QString own;
    // The message is optional. Without it `own` stays empty, and Wording adds no quoted part in
    // brackets.
    if (ipp_attribute_t* message = ippFindAttribute(answer, "status-message", IPP_TAG_TEXT))
        own = OwnWords(QString::fromUtf8(ippGetString(message, 0, nullptr)), status);
    return {Cause::Status, status, own};
}

// CUPS tracks the user name separately for each thread, so this is the calling thread's. Of the
// sentences above, only the one for NoPassword shows it.
QString Told(const Failure& failure, Party party) { return Wording(failure, party, QString::fromUtf8(cupsUser())); }

}  // namespace vplat::printsystem
