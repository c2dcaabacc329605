// The window of the filtering program Zuzeze: the loaded key and the
// filtered key side by side, the 48 event check boxes, the filter bounds and
// buttons, and the status panel of the hover help. Its controls carry the
// names the program refers to them by (the main program's window has
// controls of the same names, in a class of its own).
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

#include "platform/filedialog.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vplat {
class HoverHelp;
class ListBox;
class StatusPanel;
}  // namespace vplat

namespace zuzeze {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    static QString Caption();
    static constexpr int kClientWidth = 9660;
    static constexpr int kClientHeight = 6690;
    static constexpr int kBoxes = 48;

    // --- Controls ---
    std::vector<QCheckBox*> Check3D1;  // the event check boxes
    vplat::ListBox* List1;             // the loaded key, sorted
    vplat::ListBox* List2;             // the filtered key
    vplat::ListBox* List3;             // the distribution table, over List1
    vplat::ListBox* List4;             // scratch list of the key load
    std::array<QLabel*, 2> Label5, Label3, Label4;
    QLabel *Label11, *Label7, *Label6, *Label8, *Label9, *Label10, *Label1, *Label2;
    QFrame* Shape1;
    QLineEdit *Text1, *Text2;
    std::vector<QRadioButton*> Option3D1;  // "H", "D", "V"
    QPushButton *Command3D1, *Command3D2, *Command3D3, *Command3D4, *Command3D5, *Command3D6;
    QPushButton *Command3D7, *Command3D9, *Command3D10, *Command3D11, *Command3D12, *Command3D13;
    QLabel* Picture1;
    vplat::StatusPanel* Panel3D1;
    vplat::CommonDialog CMDialog1;

    // --- Program-wide state ---
    // The event number of each event id in the loaded key (0: not in it).
    std::vector<int> EventIndex = std::vector<int>(100000);
    int EventCount = 0;
    int TipCellCount = 0;
    // Entry k (1 to 48): the event id of box k - 1 when it counts as a
    // favourite, else 0. Entry 0 is not used.
    std::array<float, kBoxes + 1> MarkedIds{};
    int TickedCount = 0;

    // --- Event procedures ---
    void Form_Load();
    void Check3D1_Click(int index);
    void Command3D5_Click();  // "Törlés": marks and bounds cleared
    void Command3D1_Click();  // "Kilép"
    void Text1_DblClick();
    void Text2_DblClick();
    void Form_MouseMove();
    void Command3D3_Click();  // "Kulcs betölt"
    void Command3D4_Click();  // "Favorizálás"
    void Command3D6_Click();  // "H,D,V / sor"
    void Command3D9_Click();  // "Tapadás"
    void Command3D2_Click();  // "Új kulcs ment"
    void Command3D7_Click();  // "<- Új szűrés": the filtered key becomes the loaded key
    void Command3D13_Click(); // "Kézi törlés": the selected loaded row is removed
    void Command3D10_Click(); // "Eloszlás I": distribution of the loaded key
    void Command3D11_Click(); // "II.": distribution of the filtered key
    void List3_DblClick();    // hides the distribution table
    void Command3D12_Click(); // "Csoport": the tip window

    // Numbers the events of the loaded key anew and resets the counters, the
    // bounds and the event check boxes.
    void BuildEventIndex();

    vplat::HoverHelp* hoverHelp() const { return hover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Filter { Favourites, OutcomeCount, Run };
    void runFilter(Filter filter);
    void showDistribution(const vplat::ListBox* source);
    QChar selectedOutcome() const;
    void showCritical(const QString& text);
    void attachHoverTexts();
    vplat::HoverHelp* hover_ = nullptr;
};

}  // namespace zuzeze
