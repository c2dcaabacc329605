// The window in which the user gives the print system a password it asks
// for, and the hook that lets tests answer it.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace vplat {

// Who asks for a password: the print system, or a printer asked directly
// (about its paper).
enum class PasswordAsker { PrintSystem, Printer };

// Asks the password of `user` that the print system (or the printer) at
// `server` wants, in a modal window: the user name shown, the password
// typed hidden. Nothing when the user cancels.
std::optional<QString> AskPassword(const QString& server, const QString& user, QWidget* parent = nullptr,
                                   PasswordAsker asker = PasswordAsker::PrintSystem);

// The window itself.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(const QString& server, const QString& user, QWidget* parent = nullptr,
                   PasswordAsker asker = PasswordAsker::PrintSystem);
    QLabel* question() const { return question_; }
    QLabel* userName() const { return user_; }
    QLineEdit* password() const { return password_; }

private:
    QLabel* question_;
    QLabel* user_;
    QLineEdit* password_;
};

// One request for a password as it was shown.
struct ShownPasswordRequest {
    QString server;
    QString user;
    PasswordAsker asker = PasswordAsker::PrintSystem;
};

// Test hook: while scripting is on, no window is shown; each request is
// recorded and answered with the next queued password, or cancelled when
// none is queued. An answer may be what a function returns, called while
// the window would be shown (nothing: cancelled).
namespace PasswordScript {
void enable(bool on = true);
void setNextPassword(const QString& password);
void setNextCancel();
void setNextAnswer(std::function<std::optional<QString>()> answer);
const std::vector<ShownPasswordRequest>& shown();
void clear();
}  // namespace PasswordScript

}  // namespace vplat
