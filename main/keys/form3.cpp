/*
 * Builds the interval statistics window in code and fills its list on request. A press on Command1
 * takes the odds texts then standing in the main window's List3 and the typed width, and lists the
 * lines computed from both. Nothing is kept between presses, so the lines show the key as it was
 * at the last press.
 */
#include "main/keys/form3.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/leadnum.h"
#include "main/form1.h"
#include "main/keys/oddsstats.h"
#include "platform/fonts.h"
#include "platform/listbox.h"
#include "platform/twips.h"

Form3::Form3(Form1* main) : QWidget(main, Qt::Window), main_(main) {
    setObjectName(QStringLiteral("Form3"));
    // Closing also deletes the object, so it must be created with new, and no pointer to it may be
    // used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption());
    setFont(vplat::WindowFont(true));
    setFixedSize(vplat::Px(5400), vplat::Px(5520));
    Label1 = new QLabel(QStringLiteral("Intervallum:"), this);
    vplat::PlaceTw(Label1, 120, 165, 1200, 255);
    Text1 = new QLineEdit(QStringLiteral("100"), this);
    vplat::PlaceTw(Text1, 1350, 120, 1200, 315);
    Text1->installEventFilter(this);
    Command1 = new QPushButton(QStringLiteral("Statisztika"), this);
    vplat::PlaceTw(Command1, 2700, 90, 1260, 375);
    Command2 = new QPushButton(QStringLiteral("Kilép"), this);
    vplat::PlaceTw(Command2, 4050, 90, 1230, 375);
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    List1 = new vplat::ListBox(this, false);
    List1->setFont(vplat::FixedsysFont());  // its columns are laid out with blanks
    vplat::PlaceTw(List1, 120, 600, 5160, 4800);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    List1->setObjectName(QStringLiteral("List1"));
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
}

// Changing a window flag hides a widget that is already visible, so this has to run before the
// window is shown.
void Form3::Form_Load() { setWindowFlag(Qt::WindowStaysOnTopHint, true); }

void Form3::Command1_Click() {
    List1->Clear();
    List1->AddItems(keys::StatisticsLines(main_->List3->Items(), Val(Text1->text())));
}

void Form3::Command2_Click() { close(); }

void Form3::Text1_DblClick() { Text1->clear(); }

bool Form3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        Text1_DblClick();
        // Consuming the event keeps QLineEdit from doing its own word selection on the double
        // click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
