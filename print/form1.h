// The window of the printing program Varprinto: the print positions and
// their fine adjustments, the mark character, the loaded key, the
// combination panel and the stake grid. Its controls carry the names the
// program refers to them by (the other programs have controls of the same
// names, in classes of their own).
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "platform/filedialog.h"
#include "print/panels.h"
#include "print/settings.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vplat {
class ListBox;
}

namespace varprinto {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    static QString Caption();
    static constexpr int kClientWidth = 8985;
    static constexpr int kClientHeight = 7785;

    // --- Controls ---
    // Positioning and fine adjustments.
    QLabel* Label2;
    std::array<QLabel*, 2> Label1;
    QLineEdit *Text1, *Text2;
    QLabel* Label25;
    QLabel *Label19, *Label20, *Label21, *Label22, *Label23, *Label24, *Label26, *Label27, *Label28;
    QLineEdit *Text6, *Text7, *Text8, *Text9, *Text10, *Text11, *Text12, *Text13, *Text14;
    // Settings, the commands and the combination panel.
    QGroupBox* Frame1;
    std::array<QRadioButton*, 3> Option2;  // the mark character "x", "*", bullet
    QLabel* Label16;
    QLineEdit* Text5;  // rows per A4 page
    QLabel* Label12;
    QCheckBox* Check4;  // a page feed before the first coupon
    QPushButton *Command3D3, *Command3D8, *Command3D1, *Command3D4;
    QLabel *Label17, *Label18;
    std::vector<QCheckBox*> Check7;  // the combination panel: box x for x + 1 picks
    // The key.
    vplat::ListBox* List1;  // the key rows
    vplat::ListBox* List2;  // a view over the key rows, one line a row (hidden)
    vplat::ListBox* List3;  // lines that belong to List2's lines (hidden)
    vplat::ListBox* List7;  // the lines of the A4 listing (hidden)
    QLabel* Label9;
    QPushButton *Command3D5, *Command1, *Command3D9;
    QLabel *Label11, *Label13;
    QLineEdit *Text3, *Text4;  // rows from, to
    std::array<QLabel*, 1> Label3;
    QLabel *Label4, *Label10;
    QLabel* Picture1;
    // The stake grid.
    QLabel* Label5;
    std::array<QLabel*, 4> Label6;
    std::array<QCheckBox*, 4> Check1, Check2, Check3, Check6;  // rows 10, 100, 1 000, 10 000
    QLabel *Label7, *Label8;
    std::array<QRadioButton*, 2> Option1;  // the stake check: "igen", "nem"
    QPushButton* Command3D2;               // "Kilép"
    // Never shown: the stake base of the print runs, the button that brings
    // the key rows back into view, key conversion.
    QCheckBox* Check5;
    QPushButton *Command3D7, *Command3D10, *SSCommand1;
    vplat::CommonDialog CMDialog1;

    // --- Program-wide state ---
    int EventsPerRow = 0;     // the pick count of every loaded row
    double StakeSum = 0;      // the stake total of the grid
    double SavedStake = 0;    // the stake the grid is set back to after a weighted run
    QString MarkCharacter;    // printed as every coupon mark
    int PrintRow = 0;         // the index of the key row being printed
    // How the listing measures a line number (twips, in the window's font)
    // and the date its pages carry.
    std::function<double(const QString&)> NumberWidth;
    std::function<QString()> ListingDate;

    // The fourteen fields a double click empties: Text1 ... Text14.
    std::array<QLineEdit*, 14> TextFields() const;
    // The thirteen settings fields in file order (item 4, the mark
    // character, has no field: nullptr).
    std::array<QLineEdit*, kSettingsItems> SettingsFieldBoxes() const;
    // The four rows of the stake grid, top to bottom.
    std::array<const std::array<QCheckBox*, 4>*, kStakeRows> StakeRows() const;
    StakeBoxes StakeGrid() const;

    // --- Event procedures ---
    void Form_Load();
    void Text_DblClick(QLineEdit* field);  // empties the field
    void List1_Click();
    void List2_Click();
    void Command3D4_Click();  // "Kulcs választás"
    void Command1_Click();    // "Törlése"
    void Check1_Click(int index);
    void Check2_Click(int index);
    void Check3_Click(int index);
    void Check6_Click(int index);
    void Command3D3_Click();  // "Beállítás mentése"
    void Command3D2_Click();  // "Kilép"
    void Command3D7_Click();  // the key rows back into view
    void SSCommand1_Click();  // key conversion
    void Command3D1_Click();  // "Szelv. kitölt": every key row onto coupons
    void Command3D5_Click();  // "-> Kijelölt sor nyomtatása": the selected row
    void Command3D9_Click();  // "-> Nyomtatás": the rows from Text3 to Text4
    void Command3D10_Click(); // the optimal list in place of the key rows
    void Command3D8_Click();  // "Lapra nyomtat": the key as an A4 listing
    // Sets the stake grid to the saved stake.
    void RestoreStakeGrid();
    // Builds the combination panel for rows of n picks.
    void BuildCombinationPanel(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class PrintRun { All, Selected, Range };
    void printCoupons(PrintRun run);
    std::vector<bool> combinationTicks() const;
    void computeStake();
    void showCritical(const QString& text);
    // Whether the tick of box 0 of the combination panel was set by a key
    // load rather than by the user.
    bool singlesTickedByLoad_ = false;
};

}  // namespace varprinto
