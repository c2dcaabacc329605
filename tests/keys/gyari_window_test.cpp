// The factory-key library window "gyari" as the user drives it from the main
// window's "Kulcs behelyettesítés": loading the description index, the two
// views, adding and deleting descriptions, the index write-back, and the key
// substitution that builds the main window's key from a factory key file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "common/filesizes.h"
#include "common/leadnum.h"
#include "common/textfile.h"
#include "main/form1.h"
#include "main/keys/factorykeys.h"
#include "main/keys/form3.h"
#include "main/keys/gyari.h"
#include "main/keys/keyengine.h"
#include "platform/fonts.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/tabcontrol.h"
#include "tests/support/hugefile.h"
#include "tests/support/mainwindowtest.h"
#include "tests/support/savefault.h"

using vplat::MsgBoxScript::shown;

namespace {

// Makes every further file open of this process fail (as when it has run
// out of file handles) while it lives, and restores the limit on leaving.
class NoMoreOpenFiles {
public:
    NoMoreOpenFiles() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        // A new file gets the lowest free descriptor: with the limit there,
        // no further one is allowed.
        const int lowestFree = open("/dev/null", O_RDONLY);
        if (lowestFree < 0) return;
        close(lowestFree);
        rlimit limit = saved_;
        limit.rlim_cur = rlim_t(lowestFree);
        ok_ = setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    ~NoMoreOpenFiles() { lift(); }
    void lift() {
        if (ok_) setrlimit(RLIMIT_NOFILE, &saved_);
        ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    bool ok_ = false;
};

const QString kTitle = QStringLiteral("Morvik-Soft/2018");
const QString kAddQuestion = QStringLiteral("Biztos, hogy új kulcsleírást akar megadni ?");
const QString kDeleteQuestion = QStringLiteral("Biztos, hogy törölni akarja a kiválasztott kulcsleírást ?");

class GyariWindow : public MainWindowTest {
protected:
    void TearDown() override {
        vplat::ModalScript::setOnShow({});
        MainWindowTest::TearDown();
    }

    QString library() const { return folder.file(QStringLiteral("vkulcs")); }
    QString libraryFile(const QString& name) const { return library() + QLatin1Char('/') + name; }
    QString indexPath() const { return libraryFile(QStringLiteral("tippek.inf")); }

    static void writeBytes(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lines as the library's text files hold them: code page 1250, CR LF.
    static QByteArray crlf(const QStringList& lines) {
        QByteArray out;
        for (const QString& l : lines) out += ToCp1250(l) + "\r\n";
        return out;
    }
    void writeIndex(const QStringList& lines) { writeBytes(indexPath(), crlf(lines)); }
    void writeKeyFile(const QString& name, const QByteArray& bytes) { writeBytes(libraryFile(name), bytes); }

    // Opens the window with "Kulcs behelyettesítés" and runs `act` while it is
    // up; returns whether the window was shown at all.
    bool openWindow(const std::function<void(gyari&)>& act) {
        bool opened = false;
        vplat::ModalScript::setOnShow([&](QDialog& dialog) {
            opened = true;
            act(static_cast<gyari&>(dialog));
        });
        form.Command6->click();
        vplat::ModalScript::setOnShow({});
        return opened;
    }
    // The window for its own sake: the main window's count label only has to
    // name some marked events for the button to open it.
    bool openLibrary(const std::function<void(gyari&)>& act) {
        form.Label2->setText(QStringLiteral(" 1"));
        return openWindow(act);
    }

    // A click with the mouse on a line of one of the window's lists.
    static void clickLine(vplat::ListBox* list, int line) {
        ASSERT_TRUE(list->isVisible());
        ASSERT_LT(line, list->ListCount());
        const QModelIndex i = list->model()->index(line, list->modelColumn());
        list->scrollTo(i);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
    }
    // Selects a description in the description view by a click on its line.
    static void selectDescription(gyari& g, const QString& description) {
        const int line = int(g.List1->Items().indexOf(description));
        ASSERT_GE(line, 0) << description.toStdString();
        clickLine(g.List1, line);
        ASSERT_EQ(g.List1->ListIndex(), line);
        ASSERT_EQ(g.Text1->text(), description);
    }

    static void expectMessage(size_t at, const QString& text, vplat::MsgIcon icon, vplat::MsgButtons buttons) {
        ASSERT_GT(shown().size(), at);
        EXPECT_EQ(shown()[at].text, text);
        EXPECT_EQ(shown()[at].icon, icon);
        EXPECT_EQ(shown()[at].buttons, buttons);
        EXPECT_EQ(shown()[at].title, kTitle);
    }
    static void expectCriticalStartingWith(const QString& start) {
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_TRUE(shown()[0].text.startsWith(start)) << shown()[0].text.toStdString();
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
    }

    // Only the key itself (rows, odds texts, snapshot, count, page): what a
    // refused choice inside the window must leave alone.
    void expectKeyUntouched(const KeyState& before) const {
        EXPECT_EQ(form.List1->Items(), before.rows);
        EXPECT_EQ(form.List3->Items(), before.odds);
        EXPECT_EQ(form.List13->Items(), before.keySnapshot);
        EXPECT_EQ(form.Label10->text(), before.label10);
        EXPECT_EQ(form.SSTab1->Tab(), before.tab1);
    }
    // After the window has closed, whichever way: the odds snapshot and the
    // sorted odds follow the odds list, the evaluation is gone.
    // After the window closed: the sorted odds follow the odds list, the
    // evaluation is gone. The odds snapshot follows the odds list after a
    // factory key was chosen; without a choice it is `keptSnapshot`.
    void expectRefreshedAfterClose(const std::optional<QStringList>& keptSnapshot = std::nullopt) const {
        EXPECT_EQ(form.List10->Items(), keptSnapshot.value_or(form.List3->Items()));
        QStringList sorted = form.List3->Items();
        std::stable_sort(sorted.begin(), sorted.end(), vplat::ListBox::SortsBefore);
        EXPECT_EQ(form.List6->Items(), sorted);
        EXPECT_TRUE(form.Label3->text().isEmpty());
        EXPECT_EQ(form.List11->ListCount(), 0);
        EXPECT_EQ(form.List12->ListCount(), 0);
        EXPECT_EQ(form.List1->ListCount(), form.List3->ListCount());
    }
    // A key evaluation as it stands on the "Nyerő" tab.
    void showEvaluation() {
        form.List11->ReplaceItems({QStringLiteral("      3.00")});
        form.List12->ReplaceItems({QStringLiteral("won row")});
        form.Label3->setText(QStringLiteral("3.00"));
    }
};

// --- Loading ----------------------------------------------------------------------

TEST_F(GyariWindow, NoIndexOrEmptyIndexGivesAnEmptyList) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"no library folder", [] {}},
        {"library without index", [&] { ASSERT_TRUE(QDir().mkpath(library())); }},
        {"empty index", [&] { writeBytes(indexPath(), QByteArray()); }},
        {"index that is a folder", [&] { ASSERT_TRUE(QDir().mkpath(indexPath())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(library()).removeRecursively();
        c.prepare();
        vplat::MsgBoxScript::clear();
        bool checked = false;
        EXPECT_TRUE(openLibrary([&](gyari& g) {
            EXPECT_EQ(g.List1->ListCount(), 0);
            EXPECT_TRUE(g.Label1->text().isEmpty());
            EXPECT_TRUE(g.Text1->text().isEmpty());
            EXPECT_FALSE(g.DescIndexModified);
            checked = true;
        }));
        EXPECT_TRUE(checked);
        EXPECT_TRUE(shown().empty());
    }
}

TEST_F(GyariWindow, IndexIsShownSortedAndCounted) {
    // Lines read whole (commas and quotes are text), an accented line of
    // code page 1250 and an empty description among them.
    writeBytes(indexPath(), "03_04_01_t34 H\xE1rmasok, 4 esem\xE9nyb\xF5l\r\n"
                            "01_05_03_\"a\" b,c\r\n"
                            "\r\n"
                            "02_02_02_x\r\n");
    bool checked = false;
    openLibrary([&](gyari& g) {
        EXPECT_EQ(g.List1->Items(), (QStringList{QString(), QStringLiteral("01_05_03_\"a\" b,c"),
                                                 QStringLiteral("02_02_02_x"),
                                                 QStringLiteral("03_04_01_t34 Hármasok, 4 eseményből")}));
        EXPECT_EQ(g.Label1->text(), QStringLiteral("4"));
        EXPECT_TRUE(g.List1->isVisible());
        EXPECT_FALSE(g.List2->isVisible());
        EXPECT_EQ(g.List1->ListIndex(), -1);
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(shown().empty());
}

TEST_F(GyariWindow, WindowControlsAndFocus) {
    writeIndex({QStringLiteral("01_05_03 x")});
    bool checked = false;
    openLibrary([&](gyari& g) {
        EXPECT_EQ(g.windowTitle(), QStringLiteral(" Eddigi beépített kulcsok !"));
        EXPECT_EQ(g.objectName(), QStringLiteral("gyari"));
        const std::vector<std::pair<QWidget*, const char*>> named = {
            {g.Text1, "Text1"},       {g.List1, "List1"},       {g.List2, "List2"},       {g.List3, "List3"},
            {g.Label1, "Label1"},     {g.Command1, "Command1"}, {g.Command2, "Command2"}, {g.Command3, "Command3"},
            {g.Command4, "Command4"}, {g.Command5, "Command5"},
        };
        for (const auto& [widget, name] : named) EXPECT_EQ(widget->objectName(), QLatin1String(name));
        ASSERT_EQ(g.Option1.size(), 2u);
        EXPECT_EQ(g.Option1[0]->text(), QStringLiteral("Típus"));
        EXPECT_EQ(g.Option1[1]->text(), QStringLiteral("Esemény"));
        EXPECT_TRUE(g.Option1[0]->isChecked());
        EXPECT_EQ(g.Command1->text(), QStringLiteral("Töröl"));
        EXPECT_EQ(g.Command2->text(), QStringLiteral("Hozzáad"));
        EXPECT_EQ(g.Command3->text(), QStringLiteral("Kiválaszt"));
        EXPECT_EQ(g.Command4->text(), QStringLiteral("Kilép"));
        EXPECT_EQ(g.Command5->text(), QStringLiteral("Azonos"));
        // The combination-ban check and its scratch list are not the user's.
        EXPECT_FALSE(g.Command5->isVisible());
        EXPECT_FALSE(g.List3->isVisible());
        EXPECT_TRUE(g.isModal());

        // The text box has the focus as the window comes up: it is the
        // window's focus widget and the first stop of its tab order.
        EXPECT_EQ(g.focusWidget(), g.Text1);
        QWidget* first = g.nextInFocusChain();
        while (first != &g && !(first->isVisible() && first->isEnabled() && (first->focusPolicy() & Qt::TabFocus)))
            first = first->nextInFocusChain();
        EXPECT_EQ(first, g.Text1) << first->objectName().toStdString();
        // Where the platform activates windows, the text box has the focus.
        g.activateWindow();
        if (QTest::qWaitForWindowActive(&g) && QApplication::activeWindow() == &g) {
            EXPECT_TRUE(g.Text1->hasFocus());
        }

        // A double click empties the text box.
        g.Text1->setText(QStringLiteral("01_05_03 x"));
        QTest::mouseDClick(g.Text1, Qt::LeftButton);
        EXPECT_TRUE(g.Text1->text().isEmpty());
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// --- The re-coded view ---------------------------------------------------------------

TEST_F(GyariWindow, RecodedViewOrdersByEventCountAndSelectsThroughToTheList) {
    writeIndex({QStringLiteral("03_04_01_t34 harmas"), QStringLiteral("01_05_03_e15 egyes"),
                QStringLiteral("02_02_02_k22 kettes")});
    bool checked = false;
    openLibrary([&](gyari& g) {
        EXPECT_EQ(g.List1->Items(), (QStringList{"01_05_03_e15 egyes", "02_02_02_k22 kettes", "03_04_01_t34 harmas"}));
        EXPECT_EQ(g.Label1->text(), QStringLiteral("3"));

        g.Option1[1]->click();
        EXPECT_EQ(g.List2->Items(), (QStringList{"02_02_02_k22 kettes", "04_03_01_t34 harmas", "05_01_03_e15 egyes"}));
        EXPECT_TRUE(g.List2->isVisible());
        EXPECT_FALSE(g.List1->isVisible());
        EXPECT_FALSE(g.Command1->isEnabled());
        EXPECT_FALSE(g.Command2->isEnabled());
        EXPECT_TRUE(g.Command3->isEnabled());
        EXPECT_TRUE(g.Command4->isEnabled());

        // "04_03_01..." stands for the description of type 3.
        clickLine(g.List2, 1);
        EXPECT_EQ(g.List1->ListIndex(), 2);
        EXPECT_EQ(g.Text1->text(), QStringLiteral("03_04_01_t34 harmas"));
        clickLine(g.List2, 2);
        EXPECT_EQ(g.List1->ListIndex(), 0);
        EXPECT_EQ(g.Text1->text(), QStringLiteral("01_05_03_e15 egyes"));

        // Back to "Típus": the selection and the text stay.
        g.Option1[0]->click();
        EXPECT_TRUE(g.List1->isVisible());
        EXPECT_FALSE(g.List2->isVisible());
        EXPECT_TRUE(g.Command1->isEnabled());
        EXPECT_TRUE(g.Command2->isEnabled());
        EXPECT_EQ(g.List1->ListIndex(), 0);
        EXPECT_EQ(g.Text1->text(), QStringLiteral("01_05_03_e15 egyes"));

        // A second visit builds the view anew: one entry per description.
        g.Option1[1]->click();
        EXPECT_EQ(g.List2->ListCount(), 3);
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(shown().empty());
}

TEST_F(GyariWindow, RecodedViewOfUnusualNameCodesStillFindsEachDescription) {
    // Two descriptions with one re-coded code (05_02_01): either entry selects
    // the one first in the description view. A line without "_", shorter
    // than a name code, and a line of a name code alone still get an entry
    // that leads back to them.
    writeIndex({QStringLiteral("2_5_1 zzz"), QStringLiteral("02_05_01aaa"), QStringLiteral("abc"),
                QStringLiteral("07_12xyz")});
    bool checked = false;
    openLibrary([&](gyari& g) {
        ASSERT_EQ(g.List1->Items(), (QStringList{"02_05_01aaa", "07_12xyz", "2_5_1 zzz", "abc"}));
        g.Option1[1]->click();
        ASSERT_EQ(g.List2->ListCount(), 4);
        const QStringList entries = g.List2->Items();
        for (int line = 0; line < entries.size(); ++line) {
            SCOPED_TRACE(entries[line].toStdString());
            const QString code = entries[line].left(8);
            QString expected;
            if (code == QLatin1String("05_02_01")) expected = QStringLiteral("02_05_01aaa");
            else if (code == QLatin1String("12_07_00")) expected = QStringLiteral("07_12xyz");
            else expected = QStringLiteral("abc");
            g.List1->SetListIndex(-1);
            g.Text1->clear();
            clickLine(g.List2, line);
            EXPECT_EQ(g.Text1->text(), expected);
            EXPECT_EQ(g.List1->ListIndex(), int(g.List1->Items().indexOf(expected)));
        }
        EXPECT_TRUE(entries.contains(QStringLiteral("05_02_01z")));
        EXPECT_TRUE(entries.contains(QStringLiteral("05_02_01aaa")));
        EXPECT_TRUE(entries.contains(QStringLiteral("12_07_00")));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(GyariWindow, RecodedViewOfAnEmptyList) {
    bool checked = false;
    openLibrary([&](gyari& g) {
        g.Option1[1]->click();
        EXPECT_EQ(g.List2->ListCount(), 0);
        EXPECT_TRUE(g.List2->isVisible());
        EXPECT_FALSE(g.Command1->isEnabled());
        EXPECT_FALSE(g.Command2->isEnabled());
        g.Option1[0]->click();
        EXPECT_TRUE(g.Command1->isEnabled());
        EXPECT_TRUE(g.Command2->isEnabled());
        EXPECT_TRUE(g.List1->isVisible());
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(shown().empty());
}

TEST_F(GyariWindow, RecodedViewSearchReachesPastTwoThousandDescriptions) {
    // 2500 descriptions "TT_05_CC_nnnn", all of their own re-coded code.
    QStringList lines;
    for (int i = 0; i < 2500; ++i)
        lines << QStringLiteral("%1_05_%2_%3 leiras").arg(i / 100, 2, 10, QLatin1Char('0'))
                     .arg(i % 100, 2, 10, QLatin1Char('0'))
                     .arg(i, 4, 10, QLatin1Char('0'));
    writeIndex(lines);
    bool checked = false;
    openLibrary([&](gyari& g) {
        ASSERT_EQ(g.List1->ListCount(), 2500);
        EXPECT_EQ(g.Label1->text(), QStringLiteral("2500"));
        g.Option1[1]->click();
        ASSERT_EQ(g.List2->ListCount(), 2500);
        for (int line : {2499, 2000, 1999, 0}) {
            SCOPED_TRACE(line);
            clickLine(g.List2, line);
            EXPECT_EQ(g.List1->ListIndex(), line);
            EXPECT_EQ(g.Text1->text(), lines[line]);
        }
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// --- Adding and deleting ---------------------------------------------------------------

TEST_F(GyariWindow, AddAsksAndTakesTheTextAsTyped) {
    writeIndex({QStringLiteral("02_02_02 b"), QStringLiteral("01_05_03 a")});
    bool checked = false;
    openLibrary([&](gyari& g) {
        // Empty text: nothing, not even the question.
        g.Command2->click();
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(g.List1->ListCount(), 2);
        EXPECT_FALSE(g.DescIndexModified);

        // Cancel keeps the text and the list.
        g.Text1->setText(QStringLiteral("03_04_01 c"));
        vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Cancel);
        g.Command2->click();
        expectMessage(0, kAddQuestion, vplat::MsgIcon::Question, vplat::MsgButtons::OkCancel);
        EXPECT_EQ(g.Text1->text(), QStringLiteral("03_04_01 c"));
        EXPECT_EQ(g.List1->ListCount(), 2);
        EXPECT_EQ(g.Label1->text(), QStringLiteral("2"));
        EXPECT_FALSE(g.DescIndexModified);

        // OK adds it at its sorted place and empties the text box.
        g.Command2->click();
        expectMessage(1, kAddQuestion, vplat::MsgIcon::Question, vplat::MsgButtons::OkCancel);
        EXPECT_EQ(g.List1->Items(), (QStringList{"01_05_03 a", "02_02_02 b", "03_04_01 c"}));
        EXPECT_TRUE(g.Text1->text().isEmpty());
        EXPECT_EQ(g.Label1->text(), QStringLiteral("3"));
        EXPECT_TRUE(g.DescIndexModified);

        // Blanks are text: added untrimmed; a duplicate is added too.
        g.Text1->setText(QStringLiteral("   "));
        g.Command2->click();
        g.Text1->setText(QStringLiteral("01_05_03 a"));
        g.Command2->click();
        EXPECT_EQ(shown().size(), 4u);
        EXPECT_EQ(g.List1->Items(), (QStringList{"   ", "01_05_03 a", "01_05_03 a", "02_02_02 b", "03_04_01 c"}));
        EXPECT_EQ(g.Label1->text(), QStringLiteral("5"));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(GyariWindow, DeleteNeedsASelectionAndAConfirmation) {
    writeIndex({QStringLiteral("01_05_03 a"), QStringLiteral("02_02_02 b"), QStringLiteral("03_04_01 c")});
    bool checked = false;
    openLibrary([&](gyari& g) {
        g.Command1->click();
        expectMessage(0, QStringLiteral("Nincs listasor kiválasztva "), vplat::MsgIcon::Critical,
                      vplat::MsgButtons::Ok);
        EXPECT_EQ(g.List1->ListCount(), 3);
        EXPECT_FALSE(g.DescIndexModified);

        selectDescription(g, QStringLiteral("02_02_02 b"));
        vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Cancel);
        g.Command1->click();
        expectMessage(1, kDeleteQuestion, vplat::MsgIcon::Question, vplat::MsgButtons::OkCancel);
        EXPECT_EQ(g.List1->ListCount(), 3);
        EXPECT_EQ(g.List1->ListIndex(), 1);
        EXPECT_FALSE(g.DescIndexModified);

        g.Command1->click();
        expectMessage(2, kDeleteQuestion, vplat::MsgIcon::Question, vplat::MsgButtons::OkCancel);
        EXPECT_EQ(g.List1->Items(), (QStringList{"01_05_03 a", "03_04_01 c"}));
        EXPECT_EQ(g.List1->ListIndex(), -1);
        EXPECT_EQ(g.Text1->text(), QStringLiteral("02_02_02 b"));
        EXPECT_EQ(g.Label1->text(), QStringLiteral("2"));
        EXPECT_TRUE(g.DescIndexModified);

        // The text box still names the deleted description, but no line is
        // chosen: "Kiválaszt" refuses, and "Hozzáad" can bring it back.
        g.Command3->click();
        expectMessage(3, QStringLiteral("Nincs kulcs kiválasztva !"), vplat::MsgIcon::Critical,
                      vplat::MsgButtons::Ok);
        EXPECT_TRUE(g.isVisible());
        g.Command2->click();
        EXPECT_EQ(g.List1->Items(), (QStringList{"01_05_03 a", "02_02_02 b", "03_04_01 c"}));
        EXPECT_EQ(shown().size(), 5u);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// --- The index write-back -------------------------------------------------------------

TEST_F(GyariWindow, LeavingWithoutChangeKeepsTheIndexByteForByte) {
    // Unsorted, with an accented line and no line end after the last line.
    const QByteArray original = "03_04_01 \xF5sszes\r\n01_05_03 a\r\n02_02_02 b";
    writeBytes(indexPath(), original);
    const QDateTime written = QFileInfo(indexPath()).lastModified();
    bool left = false;
    openLibrary([&](gyari& g) {
        EXPECT_EQ(g.List1->List(2), QStringLiteral("03_04_01 ősszes"));
        // Looking around changes nothing.
        g.Option1[1]->click();
        clickLine(g.List2, 0);
        g.Option1[0]->click();
        g.Command4->click();
        left = !g.isVisible();
    });
    EXPECT_TRUE(left);
    EXPECT_EQ(bytesOf(indexPath()), original);
    EXPECT_EQ(QFileInfo(indexPath()).lastModified(), written);
    EXPECT_TRUE(shown().empty());
}

TEST_F(GyariWindow, ChangesAreWrittenBackSortedOnLeaving) {
    const QStringList unsorted = {QStringLiteral("03_04_01 \u0151sszes"), QStringLiteral("01_05_03 a"),
                                  QStringLiteral("02_02_02 b")};
    struct Case {
        const char* what;
        std::function<void(gyari&)> change;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"an addition",
         [](gyari& g) {
             g.Text1->setText(QStringLiteral("02_03_01 \u0171j"));
             g.Command2->click();
         },
         {"01_05_03 a", "02_02_02 b", "02_03_01 \u0171j", "03_04_01 \u0151sszes"}},
        {"a deletion",
         [](gyari& g) {
             selectDescription(g, QStringLiteral("02_02_02 b"));
             g.Command1->click();
         },
         {"01_05_03 a", "03_04_01 \u0151sszes"}},
        {"an addition undone by a deletion",
         [](gyari& g) {
             g.Text1->setText(QStringLiteral("09_09_09 z"));
             g.Command2->click();
             selectDescription(g, QStringLiteral("09_09_09 z"));
             g.Command1->click();
         },
         {"01_05_03 a", "02_02_02 b", "03_04_01 \u0151sszes"}},
        {"every description deleted",
         [](gyari& g) {
             for (int i = 0; i < 3; ++i) {
                 clickLine(g.List1, 0);
                 g.Command1->click();
             }
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIndex(unsorted);
        vplat::MsgBoxScript::clear();
        bool left = false;
        openLibrary([&](gyari& g) {
            c.change(g);
            g.Command4->click();
            left = !g.isVisible();
        });
        EXPECT_TRUE(left);
        EXPECT_EQ(bytesOf(indexPath()), crlf(c.expected));
        for (const vplat::ShownMessage& m : shown()) EXPECT_EQ(m.icon, vplat::MsgIcon::Question);
        // The next opening shows the written index.
        openLibrary([&](gyari& g) { EXPECT_EQ(g.List1->Items(), c.expected); });
    }
}

TEST_F(GyariWindow, ClosingByTheCloseBoxDropsTheChanges) {
    const QByteArray original = "02_02_02 b\r\n01_05_03 a\r\n";
    writeBytes(indexPath(), original);
    openLibrary([&](gyari& g) {
        g.Text1->setText(QStringLiteral("03_04_01 c"));
        g.Command2->click();
        selectDescription(g, QStringLiteral("01_05_03 a"));
        g.Command1->click();
        ASSERT_TRUE(g.DescIndexModified);
        // The window's close box.
        g.close();
        EXPECT_FALSE(g.isVisible());
    });
    EXPECT_EQ(bytesOf(indexPath()), original);
    // Without Kilép at all: the script closes the window as the close box does.
    openLibrary([&](gyari& g) {
        g.Text1->setText(QStringLiteral("03_04_01 c"));
        g.Command2->click();
    });
    EXPECT_EQ(bytesOf(indexPath()), original);
    EXPECT_EQ(shown().size(), 3u);  // the three questions
}

TEST_F(GyariWindow, EscKeepsTheWindowOpenSoAnAdditionIsNotLost) {
    const QByteArray original = "01_05_03 x\r\n";
    struct Case {
        const char* what;
        std::function<void(gyari&)> leave;
        QByteArray index;
    };
    const std::vector<Case> cases = {
        {"Kilép writes the index back", [](gyari& g) { g.Command4->click(); },
         "01_05_03 x\r\n02_05_01 uj\r\n"},
        {"the close box drops the addition", [](gyari& g) { EXPECT_TRUE(g.close()); }, original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(indexPath(), original);
        vplat::MsgBoxScript::clear();
        bool openAfterEsc = false, closed = false;
        openLibrary([&](gyari& g) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
            g.Text1->setFocus();
            QTest::keyClicks(g.Text1, QStringLiteral("02_05_01 uj"));
            g.Command2->click();
            ASSERT_EQ(g.List1->ListCount(), 2);
            // Esc in the text box and in the list: the window stays.
            QTest::keyClick(g.Text1, Qt::Key_Escape);
            QTest::keyClick(g.List1, Qt::Key_Escape);
            QTest::keyClick(&g, Qt::Key_Escape);
            QCoreApplication::processEvents();
            openAfterEsc = g.isVisible() && g.DescIndexModified;
            c.leave(g);
            closed = !g.isVisible();
        });
        EXPECT_TRUE(openAfterEsc);
        EXPECT_TRUE(closed);
        EXPECT_EQ(bytesOf(indexPath()), c.index);
        ASSERT_EQ(shown().size(), 1u);  // the question before the addition
        EXPECT_EQ(shown()[0].text, kAddQuestion);
        EXPECT_IDLE(c.what);
    }
}

TEST_F(GyariWindow, IndexThatCouldNotBeReadIsNeverWrittenOver) {
    // The index is a folder: it exists but cannot be read, so the window
    // starts empty and may not put its own list in place of it.
    ASSERT_TRUE(QDir().mkpath(indexPath()));
    writeBytes(indexPath() + QStringLiteral("/inside"), "01_05_03 a\r\n");
    bool left = false;
    openLibrary([&](gyari& g) {
        EXPECT_EQ(g.List1->ListCount(), 0);
        g.Text1->setText(QStringLiteral("02_02_02 b"));
        g.Command2->click();
        ASSERT_EQ(g.List1->ListCount(), 1);
        vplat::MsgBoxScript::clear();
        g.Command4->click();
        left = !g.isVisible();
    });
    EXPECT_TRUE(left);
    expectCriticalStartingWith(QStringLiteral("A kulcsleírások mentése nem sikerült!"));
    EXPECT_TRUE(QFileInfo(indexPath()).isDir());
    EXPECT_EQ(bytesOf(indexPath() + QStringLiteral("/inside")), QByteArray("01_05_03 a\r\n"));
}

// An index far bigger than any index cannot be read: the window starts
// empty and may not put its own list in place of it.
TEST_F(GyariWindow, AnIndexTooBigToBeReadIsNeverWrittenOver) {
    ASSERT_TRUE(QDir().mkpath(library()));
    ASSERT_TRUE(MakeHugeFile(indexPath()));
    bool left = false;
    openLibrary([&](gyari& g) {
        EXPECT_EQ(g.List1->ListCount(), 0);
        EXPECT_TRUE(g.Label1->text().isEmpty());
        g.Text1->setText(QStringLiteral("02_02_02 b"));
        g.Command2->click();
        vplat::MsgBoxScript::clear();
        g.Command4->click();
        left = !g.isVisible();
    });
    EXPECT_TRUE(left);
    expectCriticalStartingWith(QStringLiteral("A kulcsleírások mentése nem sikerült!"));
    EXPECT_EQ(QFileInfo(indexPath()).size(), kGiB);
}

TEST_F(GyariWindow, IndexFileThatFailedToOpenIsNotReplaced) {
#ifdef VARMOLA_SANITIZED_BUILD
    // The sanitizers' own checks open files as the program runs; without
    // free file descriptors they fail themselves.
    GTEST_SKIP() << "no file descriptors can be withheld under the sanitizers";
#endif
    // A plain file that could be written, but whose reading failed when the
    // window was loaded: the window's (empty) list must not replace it.
    const QByteArray original = "02_02_02 b\r\n01_05_03 a\r\n";
    writeBytes(indexPath(), original);
    form.Label2->setText(QStringLiteral(" 1"));
    bool loadedEmpty = false;
    bool left = false;
    NoMoreOpenFiles noFiles;
    ASSERT_TRUE(noFiles.ok());
    openWindow([&](gyari& g) {
        noFiles.lift();
        loadedEmpty = g.List1->ListCount() == 0 && g.Label1->text().isEmpty();
        g.Text1->setText(QStringLiteral("03_04_01 c"));
        g.Command2->click();
        vplat::MsgBoxScript::clear();
        g.Command4->click();
        left = !g.isVisible();
    });
    noFiles.lift();
    EXPECT_TRUE(loadedEmpty);
    EXPECT_TRUE(left);
    expectCriticalStartingWith(QStringLiteral("A kulcsleírások mentése nem sikerült!"));
    EXPECT_EQ(bytesOf(indexPath()), original);
    // Read again, the file is whole.
    openLibrary([&](gyari& g) { EXPECT_EQ(g.List1->Items(), (QStringList{"01_05_03 a", "02_02_02 b"})); });
}

TEST_F(GyariWindow, FailedWriteBackKeepsTheOldIndex) {
    const QByteArray original = "02_02_02 b\r\n01_05_03 a\r\n";
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(Describe(fault));
        writeBytes(indexPath(), original);
        bool left = false;
        openLibrary([&](gyari& g) {
            g.Text1->setText(QStringLiteral("03_04_01 ") + QString(200, QLatin1Char('x')));
            g.Command2->click();
            vplat::MsgBoxScript::clear();
            // Writes of more than a few bytes fail, as on a full disk, or
            // the flush to the disk fails.
            FailingSaves failing(fault, 8);
            ASSERT_TRUE(failing.ok());
            g.Command4->click();
            EXPECT_TRUE(failing.hit());
            left = !g.isVisible();
        });
        EXPECT_TRUE(left);
        expectCriticalStartingWith(QStringLiteral("A kulcsleírások mentése nem sikerült!"));
        EXPECT_EQ(bytesOf(indexPath()), original);
        EXPECT_EQ(QDir(library()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tippek.inf")});
    }
}

// An index read whole at the bound of its kind, with LF line ends, would
// take more bytes written back with CR LF than an index may hold: it is not
// written back, as a write-back that failed, and the file stays as it was.
TEST_F(GyariWindow, AnIndexTooBigToBeReadBackIsNotWritten) {
    constexpr int kLines = 32768;
    QByteArray bytes;
    bytes.reserve(filesize::kDescriptions);
    for (int i = 0; i < kLines; ++i)
        bytes += QStringLiteral("01_05_03 %1 ").arg(i, 5, 10, QLatin1Char('0')).leftJustified(127, u'x').toLatin1() + '\n';
    ASSERT_EQ(bytes.size(), filesize::kDescriptions);
    writeBytes(indexPath(), bytes);
    bool left = false;
    openLibrary([&](gyari& g) {
        ASSERT_EQ(g.List1->ListCount(), kLines);
        g.Text1->setText(QStringLiteral("02_02_02 b"));
        g.Command2->click();
        ASSERT_EQ(g.List1->ListCount(), kLines + 1);
        vplat::MsgBoxScript::clear();
        g.Command4->click();
        left = !g.isVisible();
    });
    EXPECT_TRUE(left);
    expectCriticalStartingWith(QStringLiteral("A kulcsleírások mentése nem sikerült!"));
    EXPECT_EQ(bytesOf(indexPath()), bytes);
    EXPECT_EQ(QDir(library()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tippek.inf")});
}

// --- Key substitution ---------------------------------------------------------------

// Fifteen offer rows of events 10001 to 10015, each in a ban group of its
// own unless a test joins two; odds marks on rows 2, 5, 9, 11 and 14.
class GyariSubstitution : public GyariWindow {
protected:
    static constexpr int kOfferRows = 15;
    static QString outcome(int r) { return QStringList{"H", "D", "V"}[r % 3]; }
    static const char* odds(int r) {
        switch (r) {
        case 2: return "1,50";
        case 5: return "2,00";
        case 9: return "3,00";
        case 11: return "1,20";
        case 14: return "2,50";
        default: return "1,10";
        }
    }
    static double oddsValue(int r) { return Val(QString::fromLatin1(odds(r)).replace(u',', u'.')); }
    static QString pick(int r) { return QStringLiteral("%1 %2*").arg(10000 + r).arg(outcome(r)); }
    static QString keyRow(const std::vector<int>& rows) {
        QString out;
        for (int r : rows) out += pick(r);
        return out;
    }

    // Converts the offer (with `groupOf` giving each row's ban group) and
    // marks the odds of `marked` in odds mode.
    void offer(const std::function<int(int)>& groupOf, std::initializer_list<int> marked) {
        QStringList rows;
        for (int r = 1; r <= kOfferRows; ++r)
            rows << row(10000 + r, outcome(r).toLatin1().constData(), odds(r), groupOf(r));
        form.List5->ReplaceItems(rows);
        form.Command2->click();
        ASSERT_EQ(form.OfferRowCount, kOfferRows + 1);
        form.Option1[0]->setChecked(true);
        for (int r : marked) form.Grid1->ClickCell(r, 3);
        ASSERT_EQ(form.Label2->text(), QStringLiteral(" %1").arg(marked.size()));
    }
    void offer() {
        offer([](int r) { return r; }, {2, 5, 9, 11, 14});
    }

    // The key rows of `rows` (offer rows of each row's picks), with their
    // odds products, are what the main window holds now.
    void expectKey(const std::vector<std::vector<int>>& rows) {
        QStringList texts;
        for (const auto& r : rows) texts << keyRow(r);
        EXPECT_EQ(form.List1->Items(), texts);
        EXPECT_EQ(form.List13->Items(), texts);
        ASSERT_EQ(form.List3->ListCount(), int(rows.size()));
        const QFont windowFont = vplat::WindowFont(true);
        for (size_t i = 0; i < rows.size(); ++i) {
            float product = 1.0f;
            for (int r : rows[i]) product = float(product * oddsValue(r));
            const QString t = form.List3->List(int(i));
            EXPECT_NEAR(Val(t), product, 0.0051) << t.toStdString();
            EXPECT_EQ(t, keys::PadToWidth(t.trimmed(), 10, windowFont)) << t.toStdString();
        }
        EXPECT_EQ(form.Label10->text(), QString::number(rows.size()));
    }

    // Opens the window, chooses `description` and presses "Kiválaszt";
    // returns whether the window closed.
    bool substitute(const QString& description) {
        bool closed = false;
        EXPECT_TRUE(openWindow([&](gyari& g) {
            selectDescription(g, description);
            g.Command3->click();
            closed = !g.isVisible();
        }));
        return closed;
    }
};

TEST_F(GyariSubstitution, NoMarkedEventsKeepsTheWindowShut) {
    writeIndex({QStringLiteral("01_05_01_abc")});
    offer();
    form.Command24->click();  // a key of type 1 to keep
    for (const char* label : {"", " 0", "0", "x"}) {
        SCOPED_TRACE(label);
        form.Label2->setText(QLatin1String(label));
        showEvaluation();
        const KeyState before = keyState();
        vplat::MsgBoxScript::clear();
        EXPECT_FALSE(openWindow([](gyari&) {}));
        expectMessage(0, QStringLiteral("Nincs esemény kijelölve !"), vplat::MsgIcon::Critical,
                      vplat::MsgButtons::Ok);
        EXPECT_EQ(shown().size(), 1u);
        expectSameKey(keyState(), before);
    }
}

TEST_F(GyariSubstitution, PatternsBecomeKeyRowsOfTheMarkedOdds) {
    writeIndex({QStringLiteral("01_05_01_abc kulcs")});
    struct Case {
        const char* what;
        QByteArray patterns;
        bool sharedGroup;  // rows 2 and 14 in one ban group
        std::vector<std::vector<int>> rows;
    };
    const std::vector<Case> cases = {
        {"picks in pattern order", "001 002 003\r\n002 004\r\n003 005 001\r\n", false,
         {{2, 5, 9}, {5, 11}, {9, 14, 2}}},
        {"a row with two picks of one ban group", "001 002 003\r\n002 004\r\n003 005 001\r\n", true,
         {{2, 5, 9}, {5, 11}}},
        {"one index twice", "001 001\r\n002 003\r\n", false, {{5, 9}}},
        {"a comma ends a pattern", "001,002\r\n", false, {{2}, {5}}},
        {"patterns of different lengths", "001\r\n005 004 003 002 001\r\n002 003\r\n", false,
         {{2}, {14, 11, 9, 5, 2}, {5, 9}}},
        {"items without an index give no row", "001 002\r\n\r\n01\r\n003\r\n", false, {{2, 5}, {9}}},
        {"separators are not read, a short tail is ignored", "004-001;002 0", false, {{11, 2, 5}}},
        {"no line end after the last pattern", "005 004", false, {{14, 11}}},
        {"an empty file", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeKeyFile(QStringLiteral("01_05_01_abc"), c.patterns);
        offer([&](int r) { return c.sharedGroup && r == 14 ? 2 : r; }, {2, 5, 9, 11, 14});
        form.SSTab1->SetTab(0);
        showEvaluation();
        vplat::MsgBoxScript::clear();
        EXPECT_TRUE(substitute(QStringLiteral("01_05_01_abc kulcs")));
        EXPECT_TRUE(shown().empty());
        expectKey(c.rows);
        EXPECT_EQ(form.SSTab1->Tab(), 1);
        EXPECT_EQ(form.Label11->text(), QString::number(c.rows.size()));
        expectRefreshedAfterClose();
        // The marks stay for the next substitution.
        EXPECT_EQ(form.Label2->text(), QStringLiteral(" 5"));
        EXPECT_EQ(form.MarkedCount, 5);
    }
}

TEST_F(GyariSubstitution, CountLabelKeepsItsTextWhenTheKeyPageWasShown) {
    writeIndex({QStringLiteral("01_05_01_abc")});
    writeKeyFile(QStringLiteral("01_05_01_abc"), "001 002\r\n003 004\r\n");
    offer();
    // From the offer page: the page change shows the new count.
    form.SSTab1->SetTab(0);
    form.Label11->setText(QStringLiteral("77"));
    EXPECT_TRUE(substitute(QStringLiteral("01_05_01_abc")));
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_EQ(form.Label11->text(), QStringLiteral("2"));
    // From the key page: no page change, the label keeps its text.
    writeKeyFile(QStringLiteral("01_05_01_abc"), "001\r\n002\r\n003\r\n");
    form.Label11->setText(QStringLiteral("77"));
    const int tab2 = form.SSTab2->Tab();
    EXPECT_TRUE(substitute(QStringLiteral("01_05_01_abc")));
    EXPECT_EQ(form.Label10->text(), QStringLiteral("3"));
    EXPECT_EQ(form.Label11->text(), QStringLiteral("77"));
    EXPECT_EQ(form.SSTab2->Tab(), tab2);
}

TEST_F(GyariSubstitution, TheTextBoxNamesTheFactoryKeyFile) {
    writeIndex({QStringLiteral("01_05_01_abc"), QStringLiteral("01_04_01_four")});
    writeKeyFile(QStringLiteral("01_05_01_abc"), "001 002\r\n");
    writeKeyFile(QStringLiteral("02_05_09_oth"), "005 004 003\r\n");
    writeKeyFile(QStringLiteral("01_04_01_fou"), "001\r\n");
    offer();
    struct Case {
        const char* what;
        QString typed;
        std::vector<std::vector<int>> rows;
    };
    const std::vector<Case> cases = {
        {"as selected", QStringLiteral("01_05_01_abc"), {{2, 5}}},
        {"edited to another file of five events", QStringLiteral("02_05_09_oth is"), {{14, 11, 9}}},
        {"a slash past the twelfth character", QStringLiteral("02_05_09_oth/x\\y"), {{14, 11, 9}}},
        {"in another letter case", QStringLiteral("01_05_01_ABC"), {{2, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vplat::MsgBoxScript::clear();
        bool closed = false;
        openWindow([&](gyari& g) {
            selectDescription(g, QStringLiteral("01_05_01_abc"));
            g.Text1->setText(c.typed);
            g.Command3->click();
            closed = !g.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(shown().empty());
        expectKey(c.rows);
    }
}

TEST_F(GyariSubstitution, RefusedChoicesLeaveTheKeyAndTheWindowOpen) {
    writeIndex({QStringLiteral("01_05_01_abc"), QStringLiteral("01_04_01_four"), QStringLiteral("01_05_02_nix"),
                QStringLiteral("01_05_03_dir"), QStringLiteral("01_05_04_zer"), QStringLiteral("01_05_05_six"),
                QStringLiteral("01_05_06_lnk"), QStringLiteral("01_05_07_in"), QStringLiteral("01_05_08_big")});
    writeKeyFile(QStringLiteral("01_05_01_abc"), "001 002\r\n");
    writeKeyFile(QStringLiteral("01_04_01_fou"), "001\r\n");
    ASSERT_TRUE(QDir().mkpath(libraryFile(QStringLiteral("01_05_03_dir"))));
    writeKeyFile(QStringLiteral("01_05_04_zer"), "001 002\r\n000 003\r\n");
    writeKeyFile(QStringLiteral("01_05_05_six"), "001 002\r\n003 006 004\r\n");
    // A link out of the library folder, to a file of valid patterns.
    writeBytes(folder.file(QStringLiteral("outside")), "001 002\r\n");
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("outside")), libraryFile(QStringLiteral("01_05_06_lnk"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside"), libraryFile(QStringLiteral("01_05_07_in"))));
    writeKeyFile(QStringLiteral("01_05_..abc"), "001 002\r\n");
    ASSERT_TRUE(MakeHugeFile(libraryFile(QStringLiteral("01_05_08_big"))));

    offer();
    form.Command24->click();  // a key of type 1 to keep
    ASSERT_EQ(form.List1->ListCount(), 5);

    const QString mismatch = QStringLiteral("A kulcs nem felel meg az esemény számnak, ami 5 !");
    struct Case {
        const char* what;
        QString selected;  // empty: no line chosen
        QString typed;     // null: the text box as the selection filled it
        QString message;   // the start of the critical message
        QString exact;     // the whole message, where it is fixed
    };
    const std::vector<Case> cases = {
        {"nothing chosen", QString(), QStringLiteral("01_05_01_abc"), QString(),
         QStringLiteral("Nincs kulcs kiválasztva !")},
        {"four events for five marks", QStringLiteral("01_04_01_four"), QString(), QString(), mismatch},
        {"edited to four events", QStringLiteral("01_05_01_abc"), QStringLiteral("01_04_01_fou"), QString(),
         mismatch},
        {"no such file", QStringLiteral("01_05_02_nix"), QString(), QStringLiteral("A kulcsfájl nem olvasható:"),
         QString()},
        {"a folder of that name", QStringLiteral("01_05_03_dir"), QString(),
         QStringLiteral("A kulcsfájl nem olvasható:"), QString()},
        {"a file far bigger than any key", QStringLiteral("01_05_08_big"), QString(),
         QStringLiteral("A kulcsfájl nem olvasható:"), QString()},
        {"index 0", QStringLiteral("01_05_04_zer"), QString(), QString(),
         keys::IndexOutsideMessage(QStringLiteral("01_05_04_zer"), 0, 5)},
        {"index beyond the marks", QStringLiteral("01_05_05_six"), QString(), QString(),
         keys::IndexOutsideMessage(QStringLiteral("01_05_05_six"), 6, 5)},
        {"a link leading out", QStringLiteral("01_05_06_lnk"), QString(), QStringLiteral("Hibás kulcsfájl név:"),
         QString()},
        {"a relative link leading out", QStringLiteral("01_05_07_in"), QString(),
         QStringLiteral("Hibás kulcsfájl név:"), QString()},
        {"a slash", QStringLiteral("01_05_01_abc"), QStringLiteral("01_05_/../../outside"),
         QStringLiteral("Hibás kulcsfájl név:"), QString()},
        {"a backslash", QStringLiteral("01_05_01_abc"), QStringLiteral("01_05_01\\abc"),
         QStringLiteral("Hibás kulcsfájl név:"), QString()},
        {"two dots in the name", QStringLiteral("01_05_01_abc"), QStringLiteral("01_05_..abc"),
         QStringLiteral("Hibás kulcsfájl név:"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.Command24->click();
        form.SSTab1->SetTab(1);
        showEvaluation();
        const KeyState before = keyState();
        const QByteArray index = bytesOf(indexPath());
        vplat::MsgBoxScript::clear();
        bool stayed = false;
        std::vector<vplat::ShownMessage> messages;
        EXPECT_TRUE(openWindow([&](gyari& g) {
            if (!c.selected.isEmpty()) selectDescription(g, c.selected);
            if (!c.typed.isNull()) g.Text1->setText(c.typed);
            g.Command3->click();
            messages = shown();
            stayed = g.isVisible();
            if (!stayed) return;
            // Still open, the key as it was; a good choice still works.
            expectKeyUntouched(before);
            vplat::MsgBoxScript::clear();
            selectDescription(g, QStringLiteral("01_05_01_abc"));
            g.Command3->click();
            EXPECT_FALSE(g.isVisible());
        }));
        EXPECT_TRUE(stayed);
        ASSERT_EQ(messages.size(), 1u);
        if (!c.exact.isEmpty())
            EXPECT_EQ(messages[0].text, c.exact);
        else
            EXPECT_TRUE(messages[0].text.startsWith(c.message)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(messages[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(messages[0].title, kTitle);
        EXPECT_TRUE(shown().empty());
        expectKey({{2, 5}});
        expectRefreshedAfterClose();
        EXPECT_EQ(bytesOf(indexPath()), index);
    }
}

TEST_F(GyariSubstitution, TheLibraryIsFoundWhateverItsLetterCase) {
    writeBytes(folder.file(QStringLiteral("VKulcs/TIPPEK.INF")), crlf({QStringLiteral("01_05_01_abc kulcs")}));
    writeBytes(folder.file(QStringLiteral("VKulcs/01_05_01_ABC")), "003 001\r\n");
    offer();
    EXPECT_TRUE(substitute(QStringLiteral("01_05_01_abc kulcs")));
    EXPECT_TRUE(shown().empty());
    expectKey({{9, 2}});
}

TEST_F(GyariSubstitution, TheWindowsBanCheckFindsTwoPicksOfOneGroup) {
    offer([](int r) { return r == 14 ? 2 : r; }, {2, 5, 9, 11, 14});
    writeIndex({QStringLiteral("01_05_01_abc")});
    EXPECT_TRUE(openWindow([&](gyari& g) {
        for (const auto& [rows, hit] : std::vector<std::pair<std::vector<int>, int>>{
                 {{2, 5, 9}, 0}, {{2, 14}, 1}, {{14, 5, 2}, 1}, {{2}, 0}, {{}, 0}}) {
            form.RowText = keyRow(rows);
            form.BanHit = 1 - hit;
            g.Command5_Click();
            EXPECT_EQ(form.BanHit, hit) << form.RowText.toStdString();
            EXPECT_EQ(form.BanHit != 0, keys::BanHit(form.RowText, form.GroupCodeById));
        }
        g.Command4->click();
    }));
}

TEST_F(GyariSubstitution, RefusedChoiceThenCloseBoxKeepsTheKey) {
    writeIndex({QStringLiteral("01_05_04_zer"), QStringLiteral("01_05_02_nix")});
    writeKeyFile(QStringLiteral("01_05_04_zer"), "001 002\r\n000 003\r\n");
    offer();
    form.Command24->click();
    const KeyState before = keyState();
    openWindow([&](gyari& g) {
        for (const QString& d : {QStringLiteral("01_05_04_zer"), QStringLiteral("01_05_02_nix")}) {
            selectDescription(g, d);
            g.Command3->click();
        }
    });
    EXPECT_EQ(shown().size(), 2u);
    expectKeyUntouched(before);
    expectRefreshedAfterClose();
}

TEST_F(GyariSubstitution, CountLabelAboveTheMarksGivesNoKey) {
    // The count label says 5 while three odds are marked: the description
    // passes the count check, but index 4 finds no marked odds.
    writeIndex({QStringLiteral("01_05_01_abc")});
    writeKeyFile(QStringLiteral("01_05_01_abc"), "001 002 003\r\n003 004\r\n");
    offer([](int r) { return r; }, {2, 5, 9});
    form.Command24->click();
    form.Label2->setText(QStringLiteral(" 5"));
    const KeyState before = keyState();
    bool stayed = false;
    openWindow([&](gyari& g) {
        selectDescription(g, QStringLiteral("01_05_01_abc"));
        g.Command3->click();
        stayed = g.isVisible();
        expectKeyUntouched(before);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, keys::IndexOutsideMessage(QStringLiteral("01_05_01_abc"), 4, 3));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(shown()[0].title, kTitle);
    expectKeyUntouched(before);
    expectRefreshedAfterClose();
}

TEST_F(GyariSubstitution, WithoutALibraryFolderADescriptionCanBeAddedButGivesNoKey) {
    offer();
    form.Command24->click();
    const KeyState before = keyState();
    bool stayed = false;
    bool left = false;
    openWindow([&](gyari& g) {
        EXPECT_EQ(g.List1->ListCount(), 0);
        g.Text1->setText(QStringLiteral("01_05_01_abc"));
        g.Command2->click();
        selectDescription(g, QStringLiteral("01_05_01_abc"));
        vplat::MsgBoxScript::clear();
        g.Command3->click();
        stayed = g.isVisible();
        expectKeyUntouched(before);
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("A kulcsfájl nem olvasható:")));
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].title, kTitle);
        // Kilép writes the new index, making the library folder.
        g.Command4->click();
        left = !g.isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(left);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(bytesOf(indexPath()), QByteArray("01_05_01_abc\r\n"));
    expectKeyUntouched(before);
}

TEST_F(GyariSubstitution, LeavingWithoutAChoiceKeepsTheKeyAndItsSnapshots) {
    writeIndex({QStringLiteral("01_05_01_abc")});
    writeKeyFile(QStringLiteral("01_05_01_abc"), "001 002\r\n");
    offer();
    struct Case {
        const char* what;
        std::function<void(gyari&)> leave;
    };
    const std::vector<Case> cases = {
        {"Kilép", [](gyari& g) { g.Command4->click(); }},
        {"Kilép after a choice", [](gyari& g) {
             selectDescription(g, QStringLiteral("01_05_01_abc"));
             g.Command4->click();
         }},
        {"the close box", [](gyari&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.Command24->click();
        ASSERT_EQ(form.List1->ListCount(), 5);
        // As after a trimming: the odds list differs from its snapshots.
        form.List1->ReplacePairs(form.List1->Items().mid(1), form.List3->Items().mid(1));
        form.List10->ReplaceItems({QStringLiteral("stale")});
        form.List6->ReplaceItems({QStringLiteral("stale")});
        showEvaluation();
        const KeyState before = keyState();
        vplat::MsgBoxScript::clear();
        bool closed = false;
        EXPECT_TRUE(openWindow([&](gyari& g) {
            c.leave(g);
            closed = !g.isVisible();
        }));
        EXPECT_EQ(closed, std::string(c.what) != "the close box");
        EXPECT_TRUE(shown().empty());
        expectKeyUntouched(before);
        EXPECT_EQ(form.List1->ListCount(), 4);
        EXPECT_EQ(form.Label11->text(), before.label11);
        // The odds snapshot stays the key snapshot's partner.
        expectRefreshedAfterClose(QStringList{QStringLiteral("stale")});
    }
}

TEST_F(GyariSubstitution, RestoreAfterTrimmingAndALibraryVisitGivesEveryRowItsOwnOdds) {
    // A trimming, then the library window left without a choice: the key
    // stays as it was, and both snapshots with it, so the restore brings back
    // every key row with its own odds text.
    writeIndex({QStringLiteral("01_05_01_abc")});
    offer();
    form.Command13->click();  // type 2 over five marks of five groups: ten rows
    const QStringList built = form.List1->Items();
    const QStringList builtOdds = form.List3->Items();
    ASSERT_EQ(built.size(), 10);
    std::vector<double> values;
    for (const QString& t : builtOdds) values.push_back(Val(t));
    std::sort(values.begin(), values.end());
    const double lower = values[3], upper = values[7];
    QStringList keptOdds;
    for (const QString& t : builtOdds)
        if (Val(t) >= lower && Val(t) <= upper) keptOdds << t;
    ASSERT_GE(keptOdds.size(), 5);
    ASSERT_LT(keptOdds.size(), 10);
    form.Text1->setText(QString::number(lower, 'f', 2));
    form.Text2->setText(QString::number(upper, 'f', 2));
    form.Command32->click();
    ASSERT_EQ(form.List3->Items(), keptOdds);

    for (const char* way : {"Kilép", "the close box"}) {
        SCOPED_TRACE(way);
        EXPECT_TRUE(openWindow([way](gyari& g) {
            if (QByteArray(way) == "Kilép")
                g.Command4->click();
            else
                g.close();
        }));
        EXPECT_EQ(form.List13->Items(), built);
        EXPECT_EQ(form.List10->Items(), builtOdds);
        // The sorted odds follow the trimmed odds list.
        QStringList sortedKept = keptOdds;
        std::stable_sort(sortedKept.begin(), sortedKept.end(), vplat::ListBox::SortsBefore);
        EXPECT_EQ(form.List6->Items(), sortedKept);
    }

    form.Command36->click();
    EXPECT_EQ(form.List1->Items(), built);
    EXPECT_EQ(form.List3->Items(), builtOdds);
    QStringList sorted = builtOdds;
    std::stable_sort(sorted.begin(), sorted.end(), vplat::ListBox::SortsBefore);
    EXPECT_EQ(form.List6->Items(), sorted);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("10"));

    // The statistics count the ten odds texts of the restored key.
    form.Command37->click();
    Form3* stats = form.statistics();
    ASSERT_NE(stats, nullptr);
    stats->Command1->click();
    EXPECT_EQ(stats->List1->Items(),
              (QStringList{QStringLiteral("    0 -  100    10"), QString(), QStringLiteral("   10")}));
    stats->Command2->click();

    // Trimming the restored key keeps exactly the rows of the kept odds.
    form.Command32->click();
    QStringList rowsKept;
    for (qsizetype i = 0; i < built.size(); ++i)
        if (Val(builtOdds[i]) >= lower && Val(builtOdds[i]) <= upper) rowsKept << built[i];
    EXPECT_EQ(form.List1->Items(), rowsKept);
    EXPECT_EQ(form.List3->Items(), keptOdds);
    EXPECT_TRUE(shown().empty());
}

TEST_F(GyariSubstitution, SubstitutionWritesBackTheChangedIndex) {
    const QByteArray original = "02_02_02 b\r\n01_05_01_abc\r\n";
    writeBytes(indexPath(), original);
    writeKeyFile(QStringLiteral("01_05_01_abc"), "001 002\r\n");
    offer();
    // Unchanged: the index is not touched.
    EXPECT_TRUE(substitute(QStringLiteral("01_05_01_abc")));
    EXPECT_EQ(bytesOf(indexPath()), original);
    // After an addition: the substitution ends with the write-back.
    bool closed = false;
    openWindow([&](gyari& g) {
        g.Text1->setText(QStringLiteral("00_01_01 uj"));
        g.Command2->click();
        selectDescription(g, QStringLiteral("01_05_01_abc"));
        g.Command3->click();
        closed = !g.isVisible();
    });
    EXPECT_TRUE(closed);
    expectKey({{2, 5}});
    EXPECT_EQ(bytesOf(indexPath()), QByteArray("00_01_01 uj\r\n01_05_01_abc\r\n02_02_02 b\r\n"));
}

TEST_F(GyariSubstitution, RecodedViewChoiceIsUsedForTheKey) {
    writeIndex({QStringLiteral("01_05_01_abc"), QStringLiteral("02_03_01_def")});
    writeKeyFile(QStringLiteral("02_03_01_def"), "003 001\r\n002\r\n");
    offer([](int r) { return r; }, {2, 5, 9});
    bool closed = false;
    openWindow([&](gyari& g) {
        g.Option1[1]->click();
        ASSERT_EQ(g.List2->Items(), (QStringList{"03_02_01_def", "05_01_01_abc"}));
        clickLine(g.List2, 0);
        ASSERT_EQ(g.Text1->text(), QStringLiteral("02_03_01_def"));
        g.Command3->click();
        closed = !g.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shown().empty());
    expectKey({{9, 2}, {5}});
}

TEST_F(GyariSubstitution, ShippedLibraryGivesAKeyForEveryDescription) {
    const QDir shipped(QStringLiteral(VARMOLA_SOURCE_DIR "/data/vkulcs"));
    ASSERT_TRUE(shipped.exists());
    ASSERT_TRUE(QDir().mkpath(library()));
    for (const QString& name : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), libraryFile(name))) << name.toStdString();
    const std::optional<QStringList> descriptions = ReadLines(indexPath(), filesize::kDescriptions);
    ASSERT_TRUE(descriptions.has_value());
    ASSERT_FALSE(descriptions->isEmpty());

    for (const QString& d : *descriptions) {
        SCOPED_TRACE(d.toStdString());
        const int events = keys::DescriptionEventCount(d);
        ASSERT_GE(events, 1);
        // Its file: readable, every index names one of its events, no index
        // twice in a row (such a row could never be kept).
        const QString name = keys::FactoryKeyFileName(d);
        ASSERT_FALSE(name.isEmpty());
        std::optional<ItemReader> items = ItemReader::open(libraryFile(name), filesize::kKey);
        ASSERT_TRUE(items.has_value());
        const keys::Patterns patterns = keys::ReadPatterns(std::move(*items));
        ASSERT_FALSE(patterns.empty());
        for (const auto& p : patterns) {
            EXPECT_EQ(std::set<int>(p.begin(), p.end()).size(), p.size());
            for (int i : p) {
                EXPECT_GE(i, 1);
                EXPECT_LE(i, events);
            }
        }
        // Marks on as many rows of distinct groups: every pattern is a row.
        ASSERT_LE(2 * events - 1, kOfferRows);
        std::vector<int> marked;  // every other row
        for (int r = 1; r <= events; ++r) marked.push_back(2 * r - 1);
        QStringList rows;
        for (int r = 1; r <= kOfferRows; ++r)
            rows << row(10000 + r, outcome(r).toLatin1().constData(), odds(r), r);
        form.List5->ReplaceItems(rows);
        form.Command2->click();
        for (int r : marked) form.Grid1->ClickCell(r, 3);
        ASSERT_EQ(form.Label2->text(), QStringLiteral(" %1").arg(events));
        vplat::MsgBoxScript::clear();
        EXPECT_TRUE(substitute(d));
        EXPECT_TRUE(shown().empty()) << (shown().empty() ? std::string() : shown()[0].text.toStdString());
        std::vector<std::vector<int>> expected;
        for (const auto& p : patterns) {
            std::vector<int> picks;
            for (int i : p) picks.push_back(marked[size_t(i - 1)]);
            expected.push_back(picks);
        }
        expectKey(expected);
    }
}

}  // namespace
