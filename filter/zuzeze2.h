// The tip window of the filtering program: a grid of the loaded key's events
// by the outcomes "H", "D" and "V", where the user selects tips, and the two
// tip filters that keep rows by how many selected tips they hold.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vplat {
class Grid;
class HoverHelp;
class StatusPanel;
}  // namespace vplat

namespace zuzeze {

class Form1;

class zuzeze2 : public QDialog {
    Q_OBJECT
public:
    explicit zuzeze2(Form1& form1);
    ~zuzeze2() override;

    static QString Caption() { return QStringLiteral(" VARMOLA - kulcs szűrés") + QString(10, u' ') + QStringLiteral("Morvik-Soft"); }
    static constexpr int kClientWidth = 6135;
    static constexpr int kClientHeight = 5040;

    // --- Controls ---
    vplat::Grid* Grid1;
    QLabel *Label1, *Label2, *Label5;
    std::array<QLabel*, 2> Label3;
    QLineEdit *Text1, *Text2, *Text3;
    QPushButton *Command3D1, *Command3D2, *Command3D3, *Command3D5;
    vplat::StatusPanel* Panel3D1;

    // --- Window state, by tip cell (index 0 unused) and by event number ---
    std::vector<char> Tip;      // selected tips
    std::vector<char> Present;  // tips the loaded key names
    std::vector<int> EvTips;    // selected tips of each event
    int TipCount = 0;
    int TipEventCount = 0;

    // --- Event procedures ---
    void Form_Load();
    void Grid1_Click();
    void Command3D5_Click();  // "Kijelölés töröl"
    void Command3D1_Click();  // "Kilépés"
    void Command3D2_Click();  // "<> kimarad": rows with selected tips within the bounds
    void Command3D3_Click();  // "= kimarad": rows with another number of selected tips
    void Form_MouseMove();

    vplat::HoverHelp* hoverHelp() const { return hover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showFiltered(const QStringList& rows);
    Form1& form1_;
    vplat::HoverHelp* hover_ = nullptr;
};

}  // namespace zuzeze
