// The factory-key library window: lists the key descriptions of the library
// in two orders, adds and deletes descriptions, and substitutes the marked
// odds of the main window into the factory key of the chosen description.
// Its controls carry the names the program refers to them by; the main
// window has controls of the same names, kept apart by their window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class Form1;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vplat {
class ListBox;
}  // namespace vplat

class gyari : public QDialog {
    Q_OBJECT
public:
    explicit gyari(Form1& form1);
    ~gyari() override;

    static QString Caption() { return QStringLiteral(" Eddigi beépített kulcsok !"); }
    static constexpr int kClientWidth = 9360;
    static constexpr int kClientHeight = 5175;

    // --- Controls ---
    QLineEdit* Text1;
    vplat::ListBox* List1;  // the descriptions, sorted
    vplat::ListBox* List2;  // the re-coded view, sorted, over List1
    vplat::ListBox* List3;  // scratch list of the combination-ban check
    QLabel* Label1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
    std::vector<QRadioButton*> Option1;  // "Típus", "Esemény"

    // --- Window state ---
    // The re-coded code of each description, by its place in List1, as of the
    // last building of the re-coded view.
    QStringList DescCodes;
    // Descriptions were added or deleted since the window was loaded.
    bool DescIndexModified = false;
    // A factory key took the place of the main window's key.
    bool KeyChosen = false;

    // --- Event procedures ---
    void Form_Load();
    void List1_Click();
    void List2_Click();
    void Option1_Click(int index);
    void Text1_DblClick();
    void Command1_Click();  // "Töröl"
    void Command2_Click();  // "Hozzáad"
    void Command3_Click();  // "Kiválaszt": the key of the chosen description
    void Command4_Click();  // "Kilép"
    void Command5_Click();  // the combination-ban check of Form1's RowText

    // Writes the index back when descriptions were added or deleted, then
    // closes the window.
    void WriteIndexBack();

    // The index file and the library folder of the program folder.
    static QString IndexPath();
    static QString LibraryPath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc does not close the window: it is left by "Kilép", by the end of
    // "Kiválaszt" or by its close box.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCritical(const QString& text);
    Form1& form1_;
    // The index was read whole (or there was none): only then may it be
    // written back.
    bool indexReadWhole_ = true;
};
