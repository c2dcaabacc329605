// Hover help in the status panel, the pointer over the home-page link, and
// the double-click that empties the Min-Max bounds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "tests/support/mainwindowtest.h"
#include "tests/support/mouse.h"
#include "tests/support/pictures.h"

namespace {

// Each test gets a fresh fixture, so no panel text or pointer shape carries over from one test to
// the next; within a test, every move builds on the state the move before it left.
class Hover : public MainWindowTest {
protected:
    // googletest calls only the most derived SetUp, so the base one has to be called here, before
    // form is used.
    void SetUp() override {
        MainWindowTest::SetUp();
        form.Frame1->hide();  // the about frame would cover the middle controls
    }
    // Moves the mouse over a point of a widget (its middle by default).
    void moveOver(QWidget* w, QPoint at = QPoint(-1, -1)) { ASSERT_TRUE(vtest::MoveMouse(w, at)); }
    // Reads the caption at the moment of the call, so comparing before and after a move needs a
    // stored copy.
    QString panel() const { return form.SSPanel1->Caption(); }
    // A point of the window that no control covers.
    QPoint bare() const { return QPoint(2, 2); }
};

TEST_F(Hover, ControlsShowTheirTextsExactly) {
    // Typed here independently of the program's table, blanks included.
    const std::pair<QWidget*, const char*> cases[] = {
        {form.Command5, "A program befejezése!"},
        {form.Command21, " Az oddsokra történő klikkeléssel megadhatjuk a valós/feltételezett eredményeket - "
                         "frissül az odds lista!"},
        {form.Command6, "A kijelölt oddsok alapján, a meglévő kulcsok behelyettesítésével, kulcsgenerálás  - "
                        "a kötéstiltásban lévő sorokat kihagyja!"},
        {form.Command33, "Az öszes odds kijelolése!"},
        {form.Command24, "A kijelölt oddsok alapján 1-s típusú kulcs generálás!"},
        {form.Command30, "A kijelölt oddsok alapján 12-s típusú kulcs generálás - a kötéstiltásban lévő sorokat kihagyja!"},
        {form.Check2, "Bejelölt állapotban, megadhatjuk a mentendő file nevét!"},
        {form.Check5, "Ha bejelölt, akkor 3 kimenetelű sorokat rögzíthetúnk - egész tartományt jelölhetünk ki egyszerre!"},
        {form.Option1[1], "Válthatunk az ODDS vagy az EREDMÉNY kijelölése között - kijelölésnél, mindíg az oddsokra kell klikkelni!"},
        {form.Text1, "A minimális oddsot adhatjuk itt meg - Min-Max kihagy!"},
        {form.Text2, "A maximális oddsot adhatjuk itt meg - Min-Max kihagy!"},
    };
    // A failed move ends only moveOver, not this loop; the caption check then still runs, against
    // the text the control before it left.
    for (const auto& [w, text] : cases) {
        moveOver(w);
        EXPECT_EQ(panel(), QString::fromUtf8(text)) << w->objectName().toStdString();
    }
}

// findChildren also descends into nested containers, so a push button added anywhere in the form
// needs a text or a place among the exceptions. The exceptions are checked too: for Command38
// expected is false, so a text given to it fails.
TEST_F(Hover, EveryButtonButTheHelpAndTheHiddenOneHasAText) {
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        const bool expected = b != form.Command38 && b != form.Command11;
        EXPECT_EQ(!form.hoverHelp()->textOf(b).isEmpty(), expected) << b->objectName().toStdString();
    }
    EXPECT_TRUE(form.hoverHelp()->textOf(form.Check3).isEmpty());
    EXPECT_TRUE(form.hoverHelp()->textOf(form.Check4).startsWith(QStringLiteral("Ha bejelölt, akkor a vágólap")));
}

TEST_F(Hover, AllTwentyGroupButtonsShareOneText) {
    const QString text = QStringLiteral(
        "Minden fő eseményhez, több fogadási lehetőséget addhatunk meg, de ezek kötéstitásban vannak - "
        "fő eseményenként más más csoportot kell megadni!");
    for (QRadioButton* o : form.Option2) {
        // Without this reset, a button that sets nothing would pass on the text left by the button
        // before it.
        form.SSPanel1->SetCaption(QString());
        moveOver(o);
        EXPECT_EQ(panel(), text) << o->text().toStdString();
    }
}

TEST_F(Hover, ControlsWithoutTextLeaveThePanelAsItWas) {
    moveOver(form.Command2);
    const QString convert = panel();
    // The starting text must not be empty, or a control that clears the panel would look like one
    // that leaves it alone.
    ASSERT_FALSE(convert.isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{form.List5, form.Grid1->viewport(), form.Command38,
                                                      form.Check3, form.Option3[0], form.Label7,
                                                      form.SSFrame1, form.SSPanel1}) {
        // The frame is entered near its top right corner, at (197, 2) for a width of 200, because
        // a control inside it could take the mouse at its middle.
        moveOver(w, w == form.SSFrame1 ? QPoint(form.SSFrame1->width() - 3, 2) : QPoint(-1, -1));
        EXPECT_EQ(panel(), convert) << w->objectName().toStdString();
    }
}

TEST_F(Hover, BareWindowClearsThePanelAndThePointer) {
    moveOver(form.Command5);
    ASSERT_FALSE(panel().isEmpty());
    moveOver(&form, bare());
    EXPECT_TRUE(panel().isEmpty());

    moveOver(form.Label6);
    // The shape is read from the form, not from the label; BitmapCursor is what Qt reports for a
    // cursor made from a picture.
    EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(panel().isEmpty());  // the link has no text of its own
    // A hidden list cannot receive the mouse, so whichever list is showing is used. The cast gives
    // both branches one type.
    moveOver(form.List1->isVisible() ? static_cast<QWidget*>(form.List1) : form.List5);
    EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);  // other controls keep the hand
    moveOver(&form, bare());
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

// A pointer picture that is missing, or too big to show (5000 x 5000 pixels).
TEST_F(Hover, MissingOrTooBigHandPictureLeavesThePointer) {
    for (const bool missing : {true, false}) {
        const QString hand = folder.file(QStringLiteral("hand.ico"));
        // QFile::remove fails if there is no file, so the first pass also proves that hand.ico was
        // there; the second pass writes it anew.
        ASSERT_TRUE(missing ? QFile::remove(hand) : WritePicture(hand, QSize(5000, 5000)));
        moveOver(form.Label6);
        EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor) << (missing ? "missing" : "too big");
    }
}

TEST_F(Hover, DoubleClickEmptiesABoundBox) {
    form.Text1->setText(QStringLiteral("1.5"));
    // Both boxes are filled so that the first double-click can be seen to empty only its own box.
    form.Text2->setText(QStringLiteral("30"));
    QTest::mouseDClick(form.Text1, Qt::LeftButton);
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_EQ(form.Text2->text(), QStringLiteral("30"));
    QTest::mouseDClick(form.Text2, Qt::LeftButton);
    EXPECT_TRUE(form.Text2->text().isEmpty());
    QTest::mouseDClick(form.Text2, Qt::LeftButton);  // an empty box stays empty
    EXPECT_TRUE(form.Text2->text().isEmpty());
}

}  // namespace
