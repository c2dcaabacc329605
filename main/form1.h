// The main window of Varmolaweb: the offer side and the key side share it.
// Controls carry the names the rest of the program refers to them by.
#pragma once

#include <QCursor>
#include <QFont>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "platform/filedialog.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Form2;
class Form3;

namespace keys {
class FontPadder;
}  // namespace keys

namespace vplat {
class Grid;
class HoverHelp;
class ListBox;
class StatusPanel;
class TabControl;
}  // namespace vplat

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up. Returns false when the program must end at once (another
    // copy runs); the window is then never shown.
    bool Form_Load();

    // --- Containers, grids, status panel ---
    vplat::TabControl* SSTab1;
    vplat::TabControl* SSTab2;
    vplat::Grid* Grid1;
    vplat::Grid* Grid2;
    QFrame* SSFrame1;
    QFrame* SSFrame2;
    QFrame* Frame1;
    vplat::StatusPanel* SSPanel1;
    vplat::CommonDialog CommonDialog1;

    // --- List boxes ---
    vplat::ListBox *List1, *List2, *List3, *List4, *List5, *List6, *List7;
    vplat::ListBox *List8, *List9, *List10, *List11, *List12, *List13, *List14;

    // --- Buttons ---
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;
    QPushButton *Command8, *Command9, *Command10, *Command11, *Command12, *Command13;
    QPushButton *Command14, *Command15, *Command16, *Command17, *Command18, *Command19;
    QPushButton *Command20, *Command21, *Command22, *Command23, *Command24, *Command25;
    QPushButton *Command26, *Command27, *Command28, *Command29, *Command30, *Command31;
    QPushButton *Command32, *Command33, *Command34, *Command35, *Command36, *Command37;
    QPushButton *Command38, *Command39;

    // --- Check boxes, option arrays, text boxes, labels ---
    QCheckBox *Check2, *Check3, *Check4, *Check5;
    std::vector<QRadioButton*> Option1;  // marking mode: odds, result
    std::vector<QRadioButton*> Option2;  // ban group of the next import, built at start-up
    std::vector<QRadioButton*> Option3;  // three-outcome layouts
    QLineEdit *Text1, *Text2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLabel *Label9, *Label10, *Label11, *Label12;

    // --- Program-wide state ---
    int FixCount = 0;  // number of fixed picks in Grid2

    // --- Event procedures ---
    void Command5_Click();
    void Label4_Click();
    void Label5_Click();
    void Label6_Click();
    void Label6_MouseMove();
    void List3_Click();
    void SSTab1_Click(int previousTab);
    void Form_MouseMove();
    void Text1_DblClick();
    void Text2_DblClick();

    // Opens an address with the desktop; above 32 means success.
    int StartURL(const QString& address);

    // The hover texts of the window's controls.
    vplat::HoverHelp* hoverHelp() const { return hover_; }

    // The caption of the window.
    static QString Caption();
    static constexpr int kClientWidth = 10275;
    static constexpr int kClientHeight = 9435;

    // --- Offer side: clipboard import, Convert, odds and result marks ---
    // (procedures in offer/form1_offer.cpp)

    // Rows of the offer table including its header row; the offer rows are
    // 1 to OfferRowCount - 1. 0 until the first Convert and after an import.
    int OfferRowCount = 0;
    // The odds of offer-table row r as a number (index 0 unused); 0 where
    // the odds are no number.
    std::array<float, 1001> OddsValues{};
    // The ban group of each event id of the offer table (index: the numeric
    // event id, 0 to 99999); empty for ids without a row.
    std::vector<QString> GroupCodeById = std::vector<QString>(100000);
    // 1 where offer-table row r carries an odds mark / a result mark.
    std::array<qint16, 1001> OddsMark{};
    std::array<qint16, 1001> ResultMark{};
    // The number of odds marks.
    int MarkedCount = 0;
    // Scratch text shared by the operations of both sides; each assigns it
    // before use.
    QString RowText;

    void Command1_Click();   // "Vágólap betöltése": load the offer from the clipboard
    void Command25_Click();  // "Vágólap hozzáfűzés": append it to the offer list
    void Command2_Click();   // "Konvertálás": the offer list becomes the offer table
    void Grid1_Click();      // odds or result mark, or find the clicked row's offer row
    void Command33_Click();  // "X": odds-mark every row
    void Command9_Click();   // "Kijelolés töröl": clear all marks
    void Option1_Click(int index);  // the marking mode changed

    // --- Key side: key builds, the combination ban, key row deletion ---
    // (procedures in keys/form1_keys.cpp)

    // Offer-table rows of the marked odds of the last build, entries 1 to m.
    std::array<qint16, 1001> SelectedRows{};
    // Ban groups of the first 100 marked odds of the last build of types 4 to 12.
    std::array<qint16, 101> GroupIds{};
    // Scratch odds product shared by the key operations.
    float RowOdds = 0;
    // Result of the last combination-ban check: 1 when RowText holds two
    // picks of one ban group.
    qint16 BanHit = 0;

    void Command11_Click();  // the combination-ban check of RowText
    // The text with blanks in front until it is as wide as n digits "6" in
    // the window's font.
    QString PadToWidth(const QString& text, int n);
    // The padding in another window's font (the library window's), made
    // once and kept while that font stays the same.
    const keys::FontPadder& PadderOf(const QFont& font);
    void Command24_Click();  // "1" .. "12": keys of types 1 to 12
    void Command13_Click();
    void Command8_Click();
    void Command14_Click();
    void Command15_Click();
    void Command17_Click();
    void Command18_Click();
    void Command26_Click();
    void Command27_Click();
    void Command28_Click();
    void Command29_Click();
    void Command30_Click();
    void Command10_Click();  // "Fix visszavon": the fixed picks back into the offer table
    void Command12_Click();  // "Kulcssor töröl": delete the selected key row
    void Command23_Click();  // "Kulcs mentés": save the key rows as a key file
    void Command32_Click();  // "Min-Max kihagy": drop the rows outside the odds bounds
    void Command36_Click();  // "G. kulcs vissza": the key back from its snapshots
    void Command22_Click();  // "Fix kijelölés": the selected offer row becomes a fixed pick
    void Command19_Click();  // "Fixek hozzáadása": append the fixed picks to every key row

    // --- Key evaluation and the results file ---
    // The result picks of the last evaluation: one per result-marked offer
    // row and one per fixed pick, seven characters each.
    QSet<QString> ResultTips;
    void Command21_Click();  // "Eredményt megadva ": the winning rows of the key
    void Command34_Click();  // "EM.": save the result marks
    void Command35_Click();  // "EV.": reload the saved result marks

    // --- Key substitution ---
    // The number of marked events handed to the library window.
    int SubstEventCount = 0;
    // "Kulcs behelyettesítés": a key from a factory key of the library window.
    void Command6_Click();
    // Shows a key just put into List1 and List3: counters, snapshots of the
    // odds, the sorted odds list, the key and odds pages.
    void PublishKey();

    // --- Offer editing, offer files, statistics, the other programs, help ---
    // (procedures in form1_tools.cpp)
    void Command3_Click();   // "Sor töröl": delete the selected offer row
    void List5_Click();      // the clicked offer row's event in the offer table
    void Command7_Click();   // "Szerkesztés": the offer editor
    void Command4_Click();   // "Mentés": save the offer list
    void Command20_Click();  // "Vissza tölt": reload a saved offer list
    void Command16_Click();  // "Nyomtatás": start the printing program
    void Command39_Click();  // "Szűrés": start the filtering program
    void Command31_Click();  // "Tizedes": start the decimal-separator tool
    void Command38_Click();  // "?": the help text
    void Command37_Click();  // "Stat.": the odds interval statistics
    // The editor and statistics windows while they are open.
    Form2* editor() const;
    Form3* statistics() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void nameControls();
    void attachHoverTexts();
    QPushButton* button(const QString& caption, int left, int top, int width, int height,
                        bool bold = false, QWidget* parent = nullptr);
    QLabel* label(const QString& text, int left, int top, int width, int height,
                  QWidget* parent = nullptr);
    vplat::ListBox* list(QWidget* parent, bool sorted, bool shown, int left = 0, int top = 0,
                         int width = 0, int height = 0);
    QRadioButton* newOption2Element(int index);
    void layOutTable(vplat::Grid* grid);
    // A critical message with the maker title and an OK button.
    void showCritical(const QString& text);

    // Offer side.
    void connectOfferSide();
    void importClipboard(bool append);
    void selectGroupOption(int caption);

    // Offer editing, offer files and the other programs.
    void connectTools();
    void launch(const QString& program);
    QString offerFilePath(bool forSave);

    // Key side.
    void connectKeySide();
    void buildKey(int type);
    keys::FontPadder& padder();
    // The offer table built anew from the offer list, keeping the ban groups
    // of the last Convert.
    void rebuildOfferTable();

    vplat::HoverHelp* hover_ = nullptr;
    QCursor handCursor_;
    // The marking-mode button being clicked was selected when it was pressed.
    bool markingModeWasSelected_ = false;
    std::unique_ptr<keys::FontPadder> padder_;
    std::unique_ptr<keys::FontPadder> otherPadder_;
    QFont otherPadderFont_;
    QPointer<Form2> editor_;
    QPointer<Form3> statistics_;
};
