// The window in which the user gives the print system a password, and the
// hook that answers it in tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/password.h"

namespace {

// The tests here switch the script on and off; at the end it is on and
// empty, as every window test's program folder leaves it (no window of a
// later test can then wait for a user who is not there).
class Password : public ::testing::Test {
protected:
    void SetUp() override { vplat::PasswordScript::clear(); }
    void TearDown() override {
        vplat::PasswordScript::clear();
        vplat::PasswordScript::enable(true);
    }
};

std::string Std(const std::optional<QString>& s) { return s ? '"' + s->toStdString() + '"' : "(cancelled)"; }

// A label showing `text` as plain text, in `font`, wrapped as `shown` is:
// the size the text takes when nothing in it is read as markup.
QSize PlainSize(const QLabel& shown, const QString& text, Qt::TextFormat format = Qt::PlainText) {
    QLabel label(text);
    label.setTextFormat(format);
    label.setWordWrap(shown.wordWrap());
    label.setFont(shown.font());
    return label.sizeHint();
}

// The question names the server and the user name stands as it is given,
// markup and all; what is typed into the password field is not shown.
TEST_F(Password, WindowNamesTheServerShowsTheUserAndHidesThePassword) {
    const QString server = QStringLiteral("<i>nyomtato.helyi</i>:631");
    const QString user = QStringLiteral("<b>kovacs</b> & tsa");
    vplat::PasswordDialog dialog(server, user);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_TRUE(dialog.question()->text().contains(server)) << dialog.question()->text().toStdString();
    EXPECT_EQ(dialog.userName()->text(), user);
    // Shown as plain text: as large as the plain text, not as the markup
    // read as formatting.
    ASSERT_NE(PlainSize(*dialog.userName(), user), PlainSize(*dialog.userName(), user, Qt::RichText));
    EXPECT_EQ(dialog.userName()->sizeHint(), PlainSize(*dialog.userName(), user));
    EXPECT_EQ(dialog.question()->textFormat(), Qt::PlainText);

    // The field takes what is typed at once, and hides it.
    EXPECT_EQ(dialog.focusWidget(), dialog.password());
    QTest::keyClicks(dialog.password(), QStringLiteral("titok 123"));
    EXPECT_EQ(dialog.password()->text(), QStringLiteral("titok 123"));
    EXPECT_EQ(dialog.password()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog.password()->displayText().contains(QStringLiteral("titok")))
        << dialog.password()->displayText().toStdString();
    EXPECT_FALSE(dialog.password()->displayText().contains(QStringLiteral("123")));
}

// The question names who asks: the print system, or a printer asked
// directly (at its own address).
TEST_F(Password, TheQuestionNamesWhoAsks) {
    const vplat::PasswordDialog system(QStringLiteral("/run/cups/cups.sock"), QStringLiteral("kovacs"));
    EXPECT_EQ(system.question()->text(),
              QStringLiteral("A nyomtatási rendszer (/run/cups/cups.sock) jelszót kér a nyomtatáshoz."));
    const vplat::PasswordDialog printer(QStringLiteral("192.0.2.7:8631"), QStringLiteral("kovacs"), nullptr,
                                        vplat::PasswordAsker::Printer);
    EXPECT_EQ(printer.question()->text(), QStringLiteral("A nyomtató (192.0.2.7:8631) jelszót kér a nyomtatáshoz."));
}

// OK and the Enter key accept the window; "Mégse" and Escape reject it.
TEST_F(Password, OkAcceptsAndCancelRejects) {
    struct Case {
        const char* what;
        std::function<void(vplat::PasswordDialog&)> act;
        int result;
    };
    const auto button = [](vplat::PasswordDialog& d, QDialogButtonBox::StandardButton which) {
        auto* box = d.findChild<QDialogButtonBox*>();
        return box ? box->button(which) : nullptr;
    };
    const Case cases[] = {
        {"OK",
         [&](vplat::PasswordDialog& d) {
             QPushButton* ok = button(d, QDialogButtonBox::Ok);
             ASSERT_NE(ok, nullptr);
             QTest::mouseClick(ok, Qt::LeftButton);
         },
         QDialog::Accepted},
        {"Mégse",
         [&](vplat::PasswordDialog& d) {
             QPushButton* cancel = button(d, QDialogButtonBox::Cancel);
             ASSERT_NE(cancel, nullptr);
             EXPECT_EQ(cancel->text(), QStringLiteral("Mégse"));
             QTest::mouseClick(cancel, Qt::LeftButton);
         },
         QDialog::Rejected},
        {"Enter in the password field", [](vplat::PasswordDialog& d) { QTest::keyClick(d.password(), Qt::Key_Return); },
         QDialog::Accepted},
        {"Escape in the password field",
         [](vplat::PasswordDialog& d) { QTest::keyClick(d.password(), Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vplat::PasswordDialog dialog(QStringLiteral("localhost"), QStringLiteral("user"));
        int finished = -1;
        QObject::connect(&dialog, &QDialog::finished, [&](int result) { finished = result; });
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.password(), QStringLiteral("jelszo"));
        c.act(dialog);
        EXPECT_EQ(finished, c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Without the script, AskPassword shows the window and waits for the user:
// the password as it was typed when OK is pressed, nothing when the window
// is cancelled. While a run shows the hourglass, the window has the normal
// pointer; the hourglass comes back after it.
TEST_F(Password, AskPasswordShowsTheWindowAndGivesWhatWasTyped) {
    struct Case {
        const char* what;
        QString typed;
        bool accept;
        bool hourglass;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"typed and accepted", QStringLiteral("  titok 123 "), true, false, QStringLiteral("  titok 123 ")},
        {"typed and cancelled", QStringLiteral("titok"), false, false, std::nullopt},
        {"nothing typed, accepted", QString(), true, false, QString()},
        {"accepted under the hourglass", QStringLiteral("jelszo"), true, true, QStringLiteral("jelszo")},
        {"cancelled under the hourglass", QStringLiteral("jelszo"), false, true, std::nullopt},
    };
    vplat::PasswordScript::enable(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString shownServer, shownUser;
        std::optional<Qt::CursorShape> cursorWhileShown;
        bool answered = false;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<vplat::PasswordDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || answered) return;
            answered = true;
            user.stop();
            shownServer = dialog->question()->text();
            shownUser = dialog->userName()->text();
            if (QApplication::overrideCursor()) cursorWhileShown = QApplication::overrideCursor()->shape();
            QTest::keyClicks(dialog->password(), c.typed);
            auto* box = dialog->findChild<QDialogButtonBox*>();
            box->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        // However it ends, a window left open is closed, so the test goes on.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        guard.start(20000);
        user.start();
        if (c.hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
        const std::optional<QString> answer =
            vplat::AskPassword(QStringLiteral("print.example.org"), QStringLiteral("nagy.eva"));
        std::optional<Qt::CursorShape> cursorAfter;
        if (QApplication::overrideCursor()) cursorAfter = QApplication::overrideCursor()->shape();
        if (c.hourglass) QApplication::restoreOverrideCursor();
        user.stop();
        guard.stop();

        ASSERT_TRUE(answered) << "no password window was shown";
        EXPECT_EQ(Std(answer), Std(c.expected));
        EXPECT_TRUE(shownServer.contains(QStringLiteral("print.example.org"))) << shownServer.toStdString();
        EXPECT_EQ(shownUser, QStringLiteral("nagy.eva"));
        if (c.hourglass) {
            EXPECT_EQ(cursorWhileShown, Qt::ArrowCursor);
            EXPECT_EQ(cursorAfter, Qt::WaitCursor);
        } else {
            EXPECT_EQ(cursorWhileShown, std::nullopt);
            EXPECT_EQ(cursorAfter, std::nullopt);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// With the script on, no window is shown: each request is recorded and
// answered with the next queued answer, in order; cancelled when none is
// left. An empty password is a password, not a cancel.
TEST_F(Password, ScriptRecordsRequestsAndAnswersInOrder) {
    // A window that shows up anyway is recorded and closed.
    int windows = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++windows;
            w->close();
        }
    });
    watch.start();

    vplat::PasswordScript::enable();
    vplat::PasswordScript::setNextPassword(QStringLiteral("első"));
    vplat::PasswordScript::setNextCancel();
    vplat::PasswordScript::setNextPassword(QString());
    vplat::PasswordScript::setNextPassword(QStringLiteral("negyedik"));
    const std::pair<QString, QString> requests[] = {
        {QStringLiteral("a.example"), QStringLiteral("anna")},  {QStringLiteral("b.example"), QStringLiteral("bela")},
        {QStringLiteral("c.example"), QStringLiteral("cecil")}, {QStringLiteral("d.example"), QStringLiteral("dora")},
        {QStringLiteral("e.example"), QStringLiteral("ede")},
    };
    const std::optional<QString> expected[] = {QStringLiteral("első"), std::nullopt, QString(),
                                               QStringLiteral("negyedik"), std::nullopt};
    for (size_t i = 0; i < std::size(requests); ++i) {
        SCOPED_TRACE(i);
        const std::optional<QString> answer = vplat::AskPassword(requests[i].first, requests[i].second);
        EXPECT_EQ(Std(answer), Std(expected[i]));
    }
    const std::vector<vplat::ShownPasswordRequest>& shown = vplat::PasswordScript::shown();
    ASSERT_EQ(shown.size(), std::size(requests));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].server, requests[i].first);
        EXPECT_EQ(shown[i].user, requests[i].second);
    }

    // clear() forgets both the requests and the answers still queued.
    vplat::PasswordScript::setNextPassword(QStringLiteral("elfelejtett"));
    vplat::PasswordScript::clear();
    EXPECT_TRUE(vplat::PasswordScript::shown().empty());
    EXPECT_EQ(Std(vplat::AskPassword(QStringLiteral("f.example"), QStringLiteral("feri"))), Std(std::nullopt));
    ASSERT_EQ(vplat::PasswordScript::shown().size(), 1u);
    EXPECT_EQ(vplat::PasswordScript::shown()[0].server, QStringLiteral("f.example"));

    QTest::qWait(30);
    watch.stop();
    EXPECT_EQ(windows, 0);
}

}  // namespace
