/*
 * Asks for a password in a modal dialog, or in scripted mode gets the reply from a queued
 * function. AskPassword chooses between the two; for the dialog it reads the field only after the
 * user has accepted. An empty optional means cancelled, which callers must keep apart from an
 * accepted but empty password.
 */
#include "platform/password.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <deque>

namespace vplat {

namespace {
bool g_scripted = false;
// Holds functions rather than texts, so passwords, cancels and computed answers share one queue
// and keep their order.
std::deque<std::function<std::optional<QString>()>> g_answers;
std::vector<ShownPasswordRequest> g_shown;
}  // namespace

namespace PasswordScript {
void enable(bool on) { g_scripted = on; }
void setNextPassword(const QString& password) {
    // Captures a copy, since the function runs later, when the caller's string may be gone.
    g_answers.emplace_back([password] { return std::optional<QString>(password); });
}
void setNextCancel() { g_answers.emplace_back([] { return std::optional<QString>(); }); }
void setNextAnswer(std::function<std::optional<QString>()> answer) { g_answers.push_back(std::move(answer)); }
const std::vector<ShownPasswordRequest>& shown() { return g_shown; }
// The scripted switch stays as it was.
void clear() {
    g_shown.clear();
    g_answers.clear();
}
}  // namespace PasswordScript

PasswordDialog::PasswordDialog(const QString& server, const QString& user, QWidget* parent, PasswordAsker asker)
    : QDialog(parent) {
    setWindowTitle(QCoreApplication::applicationName());
    const QString who = asker == PasswordAsker::Printer ? QStringLiteral("A nyomtató") : QStringLiteral("A nyomtatási rendszer");
    // Both values go in with one arg() call, so a "%1" inside the server name is not taken for a
    // placeholder.
    question_ = new QLabel(QStringLiteral("%1 (%2) jelszót kér a nyomtatáshoz.").arg(who, server), this);
    // The server and user names are shown literally, even where they contain markup.
    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(true);
    // Room for a print system's address on one line, as a rule.
    question_->setMinimumWidth(question_->fontMetrics().averageCharWidth() * 48);
    user_ = new QLabel(user, this);
    user_->setTextFormat(Qt::PlainText);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Felhasználó:"), user_);
    fields->addRow(QStringLiteral("Jelszó:"), password_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégse"));
    // These two connections end exec() with Accepted or Rejected, which AskPassword tells apart.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    password_->setFocus();
}

std::optional<QString> AskPassword(const QString& server, const QString& user, QWidget* parent,
                                   PasswordAsker asker) {
    if (g_scripted) {
        g_shown.push_back({server, user, asker});
        if (g_answers.empty()) return std::nullopt;
        // Taken off the queue before it is called, so the function may itself queue answers or
        // clear the queue.
        const std::function<std::optional<QString>()> answer = std::move(g_answers.front());
        g_answers.pop_front();
        return answer();
    }
    PasswordDialog dialog(server, user, parent, asker);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, parent && (parent->windowFlags() & Qt::WindowStaysOnTopHint));
    // The window answers to the normal pointer while the run behind it
    // shows the hourglass.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Pushed only over an existing override cursor, and popped under the same condition once the
    // dialog has closed.
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = dialog.exec();
    if (waiting) QApplication::restoreOverrideCursor();
    // Escape and the close box end here too, and whatever was typed is dropped.
    if (answer != QDialog::Accepted) return std::nullopt;
    return dialog.password()->text();
}

}  // namespace vplat
