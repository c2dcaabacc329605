// The offer editor: the offer list as one text that the user edits and
// writes back. It stays open beside the main window and on top of it, and
// keeps the text it was opened with.
#pragma once

#include <QWidget>

class Form1;
class QPlainTextEdit;
class QPushButton;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(Form1* main);

    static QString Caption() { return QStringLiteral("Tipplista szerkesztése."); }

    QPlainTextEdit* Text1;
    QPushButton* Command1;  // "Kész"
    QPushButton* Command2;  // "Mégsem"

    // Fills the text from the main window's offer list.
    void Form_Load();
    // Writes the text back as the offer list and closes the window.
    void Command1_Click();
    // Closes the window and changes nothing.
    void Command2_Click();

private:
    Form1* main_;
};
