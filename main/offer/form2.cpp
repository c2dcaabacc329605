#include "main/offer/form2.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include "common/numfmt.h"
#include "main/form1.h"
#include "main/offer/offerfile.h"
#include "platform/fonts.h"
#include "platform/listbox.h"
#include "platform/system.h"
#include "platform/twips.h"

Form2::Form2(Form1* main) : QWidget(main, Qt::Window), main_(main) {
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption());
    setFont(vplat::WindowFont());
    setFixedSize(vplat::Px(6600), vplat::Px(6300));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(vplat::FixedsysFont());
    vplat::PlaceTw(Text1, 120, 120, 6360, 5370);
    Command1 = new QPushButton(QStringLiteral("Kész"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    vplat::PlaceTw(Command1, 1200, 5640, 1800, 420);
    Command2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    vplat::PlaceTw(Command2, 3600, 5640, 1800, 420);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
}

void Form2::Form_Load() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Text1->setPlainText(vplat::WithLf(offer::EditorText(main_->List5->Items())));
}

namespace {
// The text of the text box with each of its line breaks as LF and every
// other character as it stands: a no-break space stays one (the box's plain
// text would give a blank in its place).
QString TextOf(const QPlainTextEdit* box) {
    constexpr char16_t kFrameStart = 0xFDD0;
    constexpr char16_t kFrameEnd = 0xFDD1;
    QString text = box->document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == kFrameStart || c == kFrameEnd)
            c = u'\n';
    }
    return text;
}
}  // namespace

void Form2::Command1_Click() {
    const QString text = vplat::WithCrLf(TextOf(Text1));
    const QStringList rows = offer::EditorRows(text);
    main_->List5->ReplaceItems(rows);
    if (rows.isEmpty()) {
        // An empty offer list shows its count, 0. A text that held only
        // blanks and line ends keeps the window open.
        main_->Label1->setText(QStringLiteral("0"));
        if (text.isEmpty()) close();
        return;
    }
    main_->Label1->setText(Digits(rows.size()));
    if (const std::optional<int> option = offer::GroupOptionOfLastRow(rows.back()))
        if (*option < int(main_->Option2.size())) main_->Option2[size_t(*option)]->setChecked(true);
    close();
}

void Form2::Command2_Click() { close(); }
