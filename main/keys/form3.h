// The odds interval statistics window: counts the odds products of the key
// per interval of the width the user types.
#pragma once

#include <QWidget>

class Form1;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vplat {
class ListBox;
}

class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(Form1* main);

    static QString Caption() { return QStringLiteral("Odds statisztika"); }

    QLabel* Label1;
    QLineEdit* Text1;       // the interval width
    QPushButton* Command1;  // "Statisztika"
    QPushButton* Command2;  // "Kilép"
    vplat::ListBox* List1;  // the result lines

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Text1_DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1* main_;
};
