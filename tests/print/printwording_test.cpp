// What a print tells the user of a step that failed: every cause and every
// status of the print system in Hungarian words, for the print system and
// for a printer; and the ways of signing in an answer asks for.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <cups/cups.h>

#include "platform/printconnection.h"
#include "platform/printwording.h"

namespace {

using vplat::printsystem::Cause;
using vplat::printsystem::Failure;
using vplat::printsystem::Party;
using vplat::printsystem::Wording;

// No number in hexadecimal, no English name of a status, no placeholder
// left, and the party named first (or the connection with it).
void ExpectHungarian(const QString& told, Party party, int status) {
    // Exactly four hexadecimal digits count only if the lookahead finds a decimal digit among
    // them: "0507" is caught, a word of the letters a to f alone passes, and so does a three-digit
    // number. Static, because the status test gets here some 1500 times.
    static const QRegularExpression hex(QStringLiteral("0x|\\b(?=[0-9a-fA-F]*[0-9])[0-9a-fA-F]{4}\\b"));
    EXPECT_FALSE(told.isEmpty());
    EXPECT_FALSE(hex.match(told).hasMatch()) << told.toStdString();
    // The library is asked for its own name of this very status, so no list of English names has
    // to be kept here.
    EXPECT_FALSE(told.contains(QLatin1String(ippErrorString(ipp_status_t(status))))) << told.toStdString();
    EXPECT_FALSE(told.contains(u'{') || told.contains(u'}')) << told.toStdString();
    const QString who = party == Party::Printer ? QStringLiteral("a nyomtató") : QStringLiteral("a nyomtatási rendszer");
    // The blank demands the bare noun: "a nyomtató nem" passes, "a nyomtatóval" does not. A lost
    // connection names the party later and with an ending, so that opening is accepted for either
    // party; the table of causes compares its full text.
    EXPECT_TRUE(told.startsWith(who + u' ') || told.startsWith(QStringLiteral("megszakadt a kapcsolat ")))
        << told.toStdString();
}

TEST(PrintWording, EveryErrorStatusIsToldInHungarianAndSuccessIsNoError) {
    for (int status = 0; status <= 0x10FF; ++status) {
        SCOPED_TRACE(status);
        const QString words = vplat::printsystem::StatusWording(status);
        // The second range is open upwards only because the loop stops at 0x10FF. At 0x1100 the
        // words must be empty again, as the last loop checks, so a longer loop needs an upper
        // bound here.
        const bool error = (status >= 0x0400 && status <= 0x05FF) || status >= 0x1000;
        EXPECT_EQ(words.isEmpty(), !error);
        if (!error) continue;
        for (const Party party : {Party::PrintSystem, Party::Printer}) {
            // No text of the print system is passed here, so the Hungarian check sees the
            // program's own words only. A quoted text may be English and is tested apart.
            ExpectHungarian(Wording({Cause::Status, status}, party), party, status);
            // The print system's own words follow, in quotes.
            EXPECT_TRUE(Wording({Cause::Status, status, QStringLiteral("Printer is busy.")}, party)
                            .endsWith(QStringLiteral(" (\u201EPrinter is busy.\u201D)")));
        }
    }
    // Classes of their own, and numbers that are no status at all.
    for (const int status : {0x0600, 0x0FFF, 0x1100, 0x3F00, 0xFFFF, -1})
        EXPECT_TRUE(vplat::printsystem::StatusWording(status).isEmpty()) << status;
}

// Whole sentences are compared, because the party is not simply put in front: its ending changes
// with it, "rendszerrel" but "nyomtatóval". A new wording, or other seconds than the 10 and 25
// named in it, must be entered here too.
TEST(PrintWording, EveryCauseIsToldForBothParties) {
    // Passed with every cause, though only the NoPassword sentence may name the user; the exact
    // comparison would show the name slipping into another.
    const QString user = QStringLiteral("kovacs");
    struct Case {
        // Filled in the order cause, number, text. The number is an IPP status for Cause::Status
        // and an HTTP status for Cause::HttpStatus; a cause that needs only the text, such as
        // NotIpp, has 0 in its place.
        Failure failure;
        QString printSystem, printer;
    } cases[] = {
        {{Cause::Unreachable}, QStringLiteral("a nyomtatási rendszer nem érhető el"),
         QStringLiteral("a nyomtató nem érhető el")},
        {{Cause::Silent}, QStringLiteral("a nyomtatási rendszer 10 másodpercig nem válaszolt"),
         QStringLiteral("a nyomtató 10 másodpercig nem válaszolt")},
        {{Cause::Late},
         QStringLiteral("a nyomtatási rendszer túl lassan válaszolt: a nyomtatás 25 másodperc alatt sem készült el"),
         QStringLiteral("a nyomtató túl lassan válaszolt: a nyomtatás 25 másodperc alatt sem készült el")},
        {{Cause::Lost}, QStringLiteral("megszakadt a kapcsolat a nyomtatási rendszerrel"),
         QStringLiteral("megszakadt a kapcsolat a nyomtatóval")},
        {{Cause::NoPassword}, QStringLiteral("a nyomtatási rendszer jelszót kért (kovacs felhasználó), de nem kapott"),
         QStringLiteral("a nyomtató jelszót kért (kovacs felhasználó), de nem kapott")},
        {{Cause::PasswordRefused}, QStringLiteral("a nyomtatási rendszer nem fogadta el a megadott jelszót"),
         QStringLiteral("a nyomtató nem fogadta el a megadott jelszót")},
        {{Cause::CannotSignIn, 0, QStringLiteral("Negotiate")},
         QStringLiteral("a nyomtatási rendszer olyan bejelentkezést kér (Negotiate), amilyet ez a program nem tud adni"),
         QStringLiteral("a nyomtató olyan bejelentkezést kér (Negotiate), amilyet ez a program nem tud adni")},
        {{Cause::Status, IPP_STATUS_ERROR_BUSY}, QStringLiteral("a nyomtatási rendszer túlterhelt, most nem fogad kérést"),
         QStringLiteral("a nyomtató túlterhelt, most nem fogad kérést")},
        {{Cause::HttpStatus, 403}, QStringLiteral("a nyomtatási rendszer megtagadta a hozzáférést"),
         QStringLiteral("a nyomtató megtagadta a hozzáférést")},
        {{Cause::HttpStatus, 418}, QStringLiteral("a nyomtatási rendszer váratlan választ adott (HTTP 418)"),
         QStringLiteral("a nyomtató váratlan választ adott (HTTP 418)")},
        {{Cause::NotIpp, 0, QStringLiteral("weblapot küldött")},
         QStringLiteral("a nyomtatási rendszer nem nyomtatási választ adott: weblapot küldött"),
         QStringLiteral("a nyomtató nem nyomtatási választ adott: weblapot küldött")},
        {{Cause::Garbled}, QStringLiteral("a nyomtatási rendszer válasza értelmezhetetlen"),
         QStringLiteral("a nyomtató válasza értelmezhetetlen")},
        {{Cause::TooLarge}, QStringLiteral("a nyomtatási rendszer túl nagy választ küldött"),
         QStringLiteral("a nyomtató túl nagy választ küldött")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printSystem.toStdString());
        EXPECT_EQ(Wording(c.failure, Party::PrintSystem, user).toStdString(), c.printSystem.toStdString());
        EXPECT_EQ(Wording(c.failure, Party::Printer, user).toStdString(), c.printer.toStdString());
    }
    EXPECT_TRUE(Wording({}, Party::PrintSystem).isEmpty());
}

// A name is a way when no "=" follows it. In the Digest row "nonce=" and "qop=" are passed over
// although each follows a comma, while the last Basic is followed by a blank and counts.
TEST(PrintWording, TheWaysOfSigningInAreTheNamesOfTheFieldsParts) {
    struct Case {
        const char* field;
        QStringList ways;
    } cases[] = {
        {"Basic realm=\"CUPS\"", {QStringLiteral("Basic")}},
        {"Negotiate", {QStringLiteral("Negotiate")}},
        {"Negotiate, Basic realm=\"CUPS\"", {QStringLiteral("Negotiate"), QStringLiteral("Basic")}},
        // Parameters are no ways; commas in quotes part nothing.
        {"Digest realm=\"a, Basic\", nonce=\"x\", qop=auth, Basic realm=\"b\"",
         {QStringLiteral("Digest"), QStringLiteral("Basic")}},
        {"Local trc=\"y\", PeerCred, Basic realm=\"CUPS\"",
         {QStringLiteral("Local"), QStringLiteral("PeerCred"), QStringLiteral("Basic")}},
        // Nothing, or nothing of a name.
        {"", {}},
        {" , ,", {}},
        {"\"Basic\", B\xC3\xA1sic", {}},
        // Each once, eight at most.
        {"Basic, basic, A, B, C, D, E, F, G, H, I", {QStringLiteral("Basic"), QStringLiteral("A"), QStringLiteral("B"),
                                                    QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                                                    QStringLiteral("F"), QStringLiteral("G")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(vplat::printsystem::SignInWays(c.field), c.ways);
    }
}

}  // namespace
