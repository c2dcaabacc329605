// The key evaluation and the results file as the user drives them in the
// main window.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/tabcontrol.h"
#include "tests/support/hugefile.h"
#include "tests/support/mainwindowtest.h"
#include "tests/support/savefault.h"

using vplat::MsgBoxScript::shown;

namespace {

class Evaluation : public MainWindowTest {
protected:
    // The offer of the tests: six events in groups 1 to 6, the fourth with
    // two outcomes (rows 4 and 5, group 4).
    void convert() {
        form.List5->ReplaceItems({row(10001, "H", "1,50", 1), row(10002, "D", "2,00", 2), row(10003, "V", "2,50", 3),
                                  row(10004, "H", "1,20", 4), row(10004, "V", "4,00", 4), row(10006, "H", "3,00", 6)});
        form.Command2->click();
        ASSERT_EQ(form.OfferRowCount, 7);
    }
    void oddsMarks(std::initializer_list<int> rows) {
        form.Option1[0]->setChecked(true);
        for (int r : rows) form.Grid1->ClickCell(r, 3);
    }
    void resultMarks(std::initializer_list<int> rows) {
        form.Option1[1]->setChecked(true);
        for (int r : rows) form.Grid1->ClickCell(r, 3);
    }
    QString resultsFile() const { return folder.file(QStringLiteral("eredmeny.txt")); }
    QByteArray resultsBytes() const {
        QFile f(resultsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeResults(const QByteArray& bytes) const {
        QFile f(resultsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    std::vector<int> resultRows() const {
        std::vector<int> rows;
        for (int r = 1; r <= 1000; ++r)
            if (form.ResultMark[size_t(r)] == 1) rows.push_back(r);
        return rows;
    }
    std::vector<int> resultPictures() const {
        std::vector<int> rows;
        for (int r = 1; r < form.Grid1->Rows(); ++r)
            if (form.Grid1->HasCellPicture(r, 3)) rows.push_back(r);
        return rows;
    }
};

TEST_F(Evaluation, WinningRowsWithResultMarksAndFixedPicks) {
    convert();
    // Event 10006 becomes a fixed pick; a type-2 key of the first four rows.
    form.Grid1->ClickCell(6, 0);
    form.Command22->click();
    ASSERT_EQ(form.FixCount, 1);
    oddsMarks({1, 2, 3, 4});
    form.Command13->click();
    form.Command19->click();
    ASSERT_EQ(form.List1->ListCount(), 6);

    resultMarks({1, 3});
    form.Command21->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List12->Items(), QStringList{QStringLiteral("10001 H*10003 V*10006 H*")});
    EXPECT_EQ(form.List11->Items(), QStringList{form.List3->List(1)});  // the odds text unchanged
    EXPECT_EQ(form.List11->List(0).trimmed(), QStringLiteral("11.25"));
    EXPECT_EQ(form.Label10->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Label11->text(), QStringLiteral("6"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("11.25"));
    EXPECT_EQ(form.SSTab2->Tab(), 1);

    // More results: the sum of the winning odds.
    resultMarks({2});
    form.Command21->click();
    EXPECT_EQ(form.List12->ListCount(), 3);
    EXPECT_EQ(form.Label3->text(), QStringLiteral("35.25"));  // 9.00 + 11.25 + 15.00
    // The key, the odds list and the marks stay.
    EXPECT_EQ(form.List1->ListCount(), 6);
    EXPECT_EQ(resultRows(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Evaluation, NoWinnerShowsZeros) {
    convert();
    oddsMarks({1, 2, 3});
    form.Command13->click();
    resultMarks({6});
    form.Command21->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List12->ListCount(), 0);
    EXPECT_EQ(form.List11->ListCount(), 0);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("0"));
    EXPECT_EQ(form.SSTab2->Tab(), 1);
    // Twice without changes: the same.
    form.Command21->click();
    EXPECT_EQ(form.Label10->text(), QStringLiteral("0"));
}

TEST_F(Evaluation, MessagesStopTheEvaluation) {
    convert();
    form.Command21->click();  // no key: nothing, not even a message
    EXPECT_TRUE(shown().empty());

    form.Grid1->ClickCell(6, 0);
    form.Command22->click();
    oddsMarks({1, 2, 3});
    form.Command13->click();
    form.Command21->click();  // a fixed pick alone is no result
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Nincs EREDMÉNY kijelölve !"));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Morvik-Soft/2018"));

    // A first evaluation, then two results of group 4: the second is named
    // and the earlier winning lists stay.
    resultMarks({1, 2});
    form.Command21->click();
    ASSERT_EQ(form.List12->ListCount(), 1);
    bool hourglassDuringMessage = false;
    vplat::MsgBoxScript::setOnShow([&](const vplat::ShownMessage&) { hourglassDuringMessage = vplat::HourglassShown(); });
    resultMarks({4, 5});
    form.Command21->click();
    vplat::MsgBoxScript::setOnShow({});
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].text, QStringLiteral("10004 V 04 azonosítójú csoportból, több eredmény kijelölve !"));
    EXPECT_TRUE(hourglassDuringMessage);
    EXPECT_FALSE(vplat::HourglassShown());
    EXPECT_EQ(form.List12->ListCount(), 1);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("1"));
}

TEST_F(Evaluation, AResultAndAFixedPickMayShareAGroup) {
    convert();
    form.Grid1->ClickCell(5, 0);  // 10004 V, group 4, becomes a fixed pick
    form.Command22->click();
    oddsMarks({1, 2});
    form.Command24->click();  // type 1: one pick a row
    form.Command19->click();
    ASSERT_EQ(form.List1->Items(), (QStringList{"10001 H*10004 V*", "10002 D*10004 V*"}));
    resultMarks({4});  // 10004 H, group 4 too
    form.Command21->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List12->ListCount(), 0);
    resultMarks({2});
    form.Command21->click();
    EXPECT_EQ(form.List12->Items(), QStringList{QStringLiteral("10002 D*10004 V*")});
}

TEST_F(Evaluation, SavedResultsFileByteForByte) {
    QStringList rows;
    for (int i = 1; i <= 12; ++i) rows << row(10000 + i, "H", "1,50", i);
    form.List5->ReplaceItems(rows);
    form.Command2->click();

    // In odds mode nothing is written, even with a result mark kept.
    writeResults("old\r\n");
    form.ResultMark[2] = 1;
    form.Command34->click();
    EXPECT_EQ(resultsBytes(), QByteArray("old\r\n"));

    resultMarks({2, 5, 11});
    form.Command34->click();
    EXPECT_EQ(resultsBytes(), QByteArray(" 2 \r\n 5 \r\n 11 \r\n"));

    form.Grid1->ClickCell(2, 3);
    form.Grid1->ClickCell(11, 3);
    form.Command34->click();
    EXPECT_EQ(resultsBytes(), QByteArray(" 5 \r\n"));

    // Without a result mark an earlier file stays.
    form.Grid1->ClickCell(5, 3);
    form.Command34->click();
    EXPECT_EQ(resultsBytes(), QByteArray(" 5 \r\n"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(Evaluation, ASaveThatCannotWriteKeepsTheOldFile) {
    convert();
    writeResults(" 1 \r\n");
    resultMarks({2, 3});
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(Describe(fault));
        vplat::MsgBoxScript::clear();
        {
            FailingSaves failing(fault, 2);
            ASSERT_TRUE(failing.ok());
            form.Command34->click();
            EXPECT_TRUE(failing.hit());
        }
        EXPECT_EQ(resultsBytes(), QByteArray(" 1 \r\n"));
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Az eredmények mentése nem sikerült!")));
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].title, QStringLiteral("Morvik-Soft/2018"));
        EXPECT_EQ(resultRows(), (std::vector<int>{2, 3}));
    }
}

TEST_F(Evaluation, ReloadRestoresTheSavedMarks) {
    form.Command35->click();  // before the first Convert: nothing
    EXPECT_TRUE(form.Option1[0]->isChecked());

    convert();
    resultMarks({2, 5});
    form.Command34->click();
    form.Command9->click();
    oddsMarks({1, 3});
    ASSERT_EQ(form.MarkedCount, 2);

    form.Command35->click();
    EXPECT_TRUE(form.Option1[1]->isChecked());
    EXPECT_EQ(resultRows(), (std::vector<int>{2, 5}));
    EXPECT_EQ(resultPictures(), (std::vector<int>{2, 5}));
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_EQ(form.OddsMark[1], 0);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
    EXPECT_TRUE(form.Label2->text().isEmpty());

    // In result mode already: the marks are cleared first all the same.
    form.Grid1->ClickCell(6, 3);
    ASSERT_EQ(form.Label9->text(), QStringLiteral("3"));
    form.Command35->click();
    EXPECT_EQ(resultRows(), (std::vector<int>{2, 5}));
    EXPECT_EQ(resultPictures(), (std::vector<int>{2, 5}));
    EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(Evaluation, ReloadOfAMissingEmptyOrForeignFile) {
    convert();
    resultMarks({3});
    // Missing, or far bigger than any results file: nothing changes.
    form.Option1[0]->setChecked(true);
    oddsMarks({1});
    form.Command35->click();
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_EQ(form.MarkedCount, 1);
    EXPECT_EQ(form.OddsMark[1], 1);
    ASSERT_TRUE(MakeHugeFile(vplat::AppPath() + QStringLiteral("/eredmeny.txt")));
    form.Command35->click();
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_EQ(form.MarkedCount, 1);
    EXPECT_EQ(form.OddsMark[1], 1);

    // Empty: every mark removed, none set.
    writeResults("");
    form.Command35->click();
    EXPECT_TRUE(form.Option1[1]->isChecked());
    EXPECT_TRUE(resultRows().empty());
    EXPECT_TRUE(resultPictures().empty());
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("0"));

    // Numbers that are no rows of this table are passed over; a row listed
    // twice is marked and counted once; other spacing and commas are read.
    writeResults(" 0 \r\n-2\r\n7\r\n1000\r\nx\r\n   3   \r\n3\r\n1,6\r\n");
    form.Command35->click();
    EXPECT_EQ(resultRows(), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(resultPictures(), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(form.Label9->text(), QStringLiteral("3"));
    EXPECT_TRUE(shown().empty());
}

}  // namespace
