// Start-up of the main window: one running copy, the design state of the
// controls, the ban-group buttons, both tables' columns and the decimal
// separator warning.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <cerrno>
#include <clocale>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "platform/tabcontrol.h"
#include "platform/twips.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/programfolder.h"

using vplat::MsgBoxScript::shown;

namespace {

const QString kDecimalWarning = QStringLiteral("     A tizedes pont nem PONT (.) !") + QChar(13) +
                                QStringLiteral("Az oddsok megadása nem fog jól működni !");

TEST(StartUp, SecondCopyIsRefusedBeforeItsWindowShows) {
    ProgramFolder folder;
    QLockFile other(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
    ASSERT_TRUE(other.tryLock(0));

    Form1 form;
    EXPECT_FALSE(form.Form_Load());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Varmolaweb márt fut ! "));
    EXPECT_EQ(shown()[0].title, QStringLiteral("Varmolaweb"));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Exclamation);
    EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
    EXPECT_FALSE(form.isVisible());
    // The refused copy built nothing of the start-up.
    EXPECT_EQ(form.Option2.size(), 1u);
}

// A claim whose text cannot be written (a full disk: every write of the
// process fails) is still a claim: the program starts and holds it.
TEST(StartUp, StartsWhenTheClaimCannotBeWritten) {
    ProgramFolder folder;
    Form1 form;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        EXPECT_TRUE(form.Form_Load());
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.Option2.size(), 20u);
    QLockFile other(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
    EXPECT_FALSE(other.tryLock(0));
    Form1 second;
    EXPECT_FALSE(second.Form_Load());
    vplat::ReleaseInstance();
    EXPECT_TRUE(other.tryLock(0));
}

// What a copy may leave at the lock's place: a lock file left empty,
// unreadable or naming a gone process, a folder, or a link.
enum class Leftover { Nothing, EmptyFile, Garbage, GoneProcess, Folder, Link };

struct LeftoverCase {
    const char* what;
    Leftover left;
};

const LeftoverCase kLeftovers[] = {
    {"nothing", Leftover::Nothing},
    {"an empty file", Leftover::EmptyFile},
    {"a file naming no process", Leftover::Garbage},
    {"a file naming a gone process", Leftover::GoneProcess},
    {"a folder", Leftover::Folder},
    {"a link to a file elsewhere", Leftover::Link},
};

// Puts the leftover at `path`; false when it could not be made.
bool PlaceLeftover(Leftover left, const QString& path) {
    if (left == Leftover::Nothing) return true;
    if (left == Leftover::Folder) return QDir().mkpath(path);
    if (left == Leftover::Link) return QFile::link(QFileInfo(path).path() + QStringLiteral("/elsewhere"), path);
    QByteArray bytes;
    if (left == Leftover::Garbage) bytes = "\xFF\xFE garbage\n";
    if (left == Leftover::GoneProcess)
        bytes = "999999999\nVarmolaweb\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Removes what the copies left at `path`; false when something stays.
bool ClearLockPlace(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) return true;
    return fi.isDir() ? QDir().rmdir(path) : QFile::remove(path);
}

// Whatever a copy left at the lock's place, the program starts and claims
// it: a second copy is refused. A file goes with the claim; a folder stays.
TEST(StartUp, StartsWhenNoRunningCopyIsNamedAtTheLocksPlace) {
    for (const LeftoverCase& c : kLeftovers) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        const QString path = vplat::InstanceLockPath(QStringLiteral("Varmolaweb"));
        ASSERT_TRUE(PlaceLeftover(c.left, path));
        {
            Form1 form;
            EXPECT_TRUE(form.Form_Load());
            EXPECT_TRUE(shown().empty());
            EXPECT_EQ(form.Option2.size(), 20u);
            Form1 second;
            EXPECT_FALSE(second.Form_Load());
            vplat::MsgBoxScript::clear();
        }
        vplat::ReleaseInstance();
        EXPECT_EQ(QFileInfo(path).isDir(), c.left == Leftover::Folder);
        EXPECT_EQ(QFileInfo::exists(path), c.left == Leftover::Folder);
        // A link was not followed: nothing was made where it pointed.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path() + QStringLiteral("/elsewhere")));
        EXPECT_TRUE(ClearLockPlace(path));
    }
}

// A pipe of the race below; both ends are closed when it goes.
struct Pipe {
    int fd[2] = {-1, -1};
    bool ok = ::pipe(fd) == 0;
    void close(int end) {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe() {
        close(0);
        close(1);
    }
};

// Reads one byte, waiting at most five seconds; '\0' when none came.
char ReadByteWithin5s(int fd) {
    pollfd p{fd, POLLIN, 0};
    char b = 0;
    if (::poll(&p, 1, 5000) != 1 || ::read(fd, &b, 1) != 1) return 0;
    return b;
}

// Eight copies started at the same moment, each in a process of its own,
// with something left at the lock's place: exactly one comes up, every
// round. Each copy keeps what it got until all have tried.
TEST(StartUp, OfCopiesStartedTogetherExactlyOneComesUp) {
    constexpr int kCopies = 8;
    constexpr int kRounds = 15;
    ProgramFolder folder;
    const QString path = vplat::InstanceLockPath(QStringLiteral("Varmolaweb"));
    for (int round = 0; round < kRounds; ++round) {
        // Mostly the empty file a copy cut off as it wrote its lock leaves.
        const LeftoverCase& c = round % 3 == 0 ? kLeftovers[(round / 3) % std::size(kLeftovers)] : kLeftovers[1];
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << c.what);
        ASSERT_TRUE(ClearLockPlace(path));
        ASSERT_TRUE(PlaceLeftover(c.left, path));
        Pipe go, results, hold;
        ASSERT_TRUE(go.ok && results.ok && hold.ok);
        std::vector<pid_t> copies;
        for (int i = 0; i < kCopies; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The copy: waits for the start, claims, tells what it got
                // and holds it until the test lets go.
                ::close(go.fd[1]);
                ::close(results.fd[0]);
                ::close(hold.fd[1]);
                char b;
                while (::read(go.fd[0], &b, 1) < 0 && errno == EINTR) {
                }
                const char got = vplat::ClaimInstance(QStringLiteral("Varmolaweb")) ? 'c' : 'r';
                const bool told = ::write(results.fd[1], &got, 1) == 1;
                while (::read(hold.fd[0], &b, 1) < 0 && errno == EINTR) {
                }
                ::_exit(told ? 0 : 1);
            }
            if (pid < 0) break;
            copies.push_back(pid);
        }
        go.close(0);
        results.close(1);
        hold.close(0);
        go.close(1);  // all start now
        int claimed = 0, refused = 0;
        for (size_t i = 0; i < copies.size(); ++i) {
            const char got = ReadByteWithin5s(results.fd[0]);
            claimed += got == 'c';
            refused += got == 'r';
        }
        hold.close(1);
        int cleanExits = 0;
        for (const pid_t pid : copies) {
            int status = 0;
            if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++cleanExits;
        }
        ASSERT_EQ(int(copies.size()), kCopies);
        EXPECT_EQ(cleanExits, kCopies);
        EXPECT_EQ(claimed, 1);
        EXPECT_EQ(refused, kCopies - 1);
    }
    EXPECT_TRUE(ClearLockPlace(path));
}

TEST(StartUp, FirstCopyHoldsTheClaimUntilItEnds) {
    ProgramFolder folder;
    Form1 first;
    ASSERT_TRUE(first.Form_Load());
    QLockFile other(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
    EXPECT_FALSE(other.tryLock(0));
    // The lock file names the holder, as QLockFile reads it.
    qint64 pid = 0;
    QString host, app;
    ASSERT_TRUE(other.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(host, QSysInfo::machineHostName());
    vplat::ReleaseInstance();
    EXPECT_TRUE(other.tryLock(0));
}

TEST(StartUp, ClaimOfACrashedCopyIsTakenOver) {
    ProgramFolder folder;
    {
        // The lock file a copy leaves behind when it dies: its process is gone.
        QFile f(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("999999999\nVarmolaweb\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    Form1 form;
    EXPECT_TRUE(form.Form_Load());
    EXPECT_TRUE(shown().empty());
}

struct DecimalCase {
    const char* iniText;  // nullptr: no win.ini in the program folder
    bool warned;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << (c.iniText ? QString::fromLatin1(c.iniText).toHtmlEscaped().replace("\r", "\\r").replace("\n", "\\n").toStdString()
                      : std::string("no win.ini"));
}

class DecimalSeparatorWarning : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalSeparatorWarning, IsShownUnlessTheSeparatorIsAPoint) {
    ProgramFolder folder(QString{});
    const DecimalCase c = GetParam();
    const std::string oldLocale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    if (c.iniText) folder.writeWinIni(QString::fromLatin1(c.iniText));

    Form1 form;
    EXPECT_TRUE(form.Form_Load());
    std::setlocale(LC_NUMERIC, oldLocale.c_str());

    if (!c.warned) {
        EXPECT_TRUE(shown().empty());
        return;
    }
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, kDecimalWarning);
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Exclamation);
    EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Morvik-Soft/2018"));
    // The start-up goes on after the warning.
    EXPECT_EQ(form.Option2.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(
    WinIni, DecimalSeparatorWarning,
    ::testing::Values(DecimalCase{"[intl]\r\nsDecimal=.\r\n", false},
                      DecimalCase{"[intl]\r\nsDecimal=,\r\n", true},
                      DecimalCase{"[Intl]\nSDECIMAL = .\n", false},  // names without regard to case
                      DecimalCase{"[intl]\r\nsList=;\r\n", true},     // entry missing
                      DecimalCase{"[other]\r\nsDecimal=.\r\n", true}, // section missing
                      DecimalCase{"[intl]\r\nsDecimal=\r\n", true},   // empty value
                      DecimalCase{"[intl]\r\nsDecimal=..\r\n", true},
                      DecimalCase{nullptr, false}));  // no win.ini: the locale's separator, "." in C

class StartedWindow : public ::testing::Test {
protected:
    ProgramFolder folder;
    Form1 form;
    void SetUp() override { ASSERT_TRUE(form.Form_Load()); }
};

TEST_F(StartedWindow, TwentyBanGroupButtonsInOneRow) {
    ASSERT_EQ(form.Option2.size(), 20u);
    for (int k = 1; k <= 20; ++k) {
        QRadioButton* o = form.Option2[size_t(k - 1)];
        SCOPED_TRACE(k);
        EXPECT_EQ(o->text(), QString::number(k));
        EXPECT_EQ(vplat::LeftTw(o), 45 + 505 * (k - 1));
        EXPECT_EQ(vplat::TopTw(o), 195);
        EXPECT_EQ(vplat::WidthTw(o), 500);
        EXPECT_EQ(o->parentWidget(), form.SSFrame1);
        EXPECT_FALSE(o->isHidden());
        EXPECT_EQ(o->isChecked(), k == 1);
    }
    // They form one group: choosing another leaves only that one selected.
    form.Option2[6]->click();
    EXPECT_FALSE(form.Option2[0]->isChecked());
    EXPECT_TRUE(form.Option2[6]->isChecked());
    // The three option groups of the window do not touch each other.
    form.Option1[1]->click();
    form.Option3[1]->click();
    EXPECT_TRUE(form.Option2[6]->isChecked());
    EXPECT_TRUE(form.Option1[1]->isChecked());
    EXPECT_FALSE(form.Option1[0]->isChecked());
    EXPECT_TRUE(form.Option3[1]->isChecked());
    EXPECT_FALSE(form.Option3[0]->isChecked());
}

TEST_F(StartedWindow, BothTablesHaveTheirColumns) {
    using vplat::GridAlign;
    for (vplat::Grid* g : {form.Grid1, form.Grid2}) {
        SCOPED_TRACE(g->objectName().toStdString());
        EXPECT_EQ(g->Rows(), 1001);
        EXPECT_EQ(g->Cols(), 5);
        const QString headers[5] = {QStringLiteral(" Ssz."), QStringLiteral("Azonos."), QStringLiteral("Er."),
                                    QStringLiteral("Odds"), QStringLiteral("Cs.")};
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(g->TextMatrix(0, c), headers[c]);
            EXPECT_EQ(g->FixedAlignment(c), GridAlign::Center);
        }
        EXPECT_EQ(g->ColAlignment(1), GridAlign::Left);
        EXPECT_EQ(g->ColAlignment(2), GridAlign::Left);
        EXPECT_EQ(g->ColAlignment(3), GridAlign::Center);
        EXPECT_EQ(g->ColAlignment(4), GridAlign::Left);
        EXPECT_EQ(g->ColWidth(1), 1000);
        EXPECT_EQ(g->ColWidth(2), 500);
        EXPECT_EQ(g->ColWidth(3), 800);
        EXPECT_EQ(g->RowHeight(0), 320);
    }
    EXPECT_EQ(form.Grid1->RowHeight(1), 250);
    EXPECT_EQ(form.Grid1->RowHeight(1000), 250);
    EXPECT_EQ(form.Grid2->RowHeight(1), vplat::Grid::kDefaultRowHeight);
    // The alignment reaches what the cells show.
    form.Grid1->SetTextMatrix(1, 3, QStringLiteral("2.10"));
    const QModelIndex odds = form.Grid1->model()->index(0, 2);
    EXPECT_EQ(odds.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    const QModelIndex id = form.Grid1->model()->index(0, 0);
    EXPECT_EQ(id.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST_F(StartedWindow, KeyAndWinningRowsScrollOverThreeKeyListWidths) {
    EXPECT_EQ(vplat::WidthTw(form.List1), 4065);
    EXPECT_EQ(form.List1->HorizontalExtent(), 813);
    // The winning rows are narrower but get the same extent.
    EXPECT_EQ(form.List12->HorizontalExtent(), 813);
    EXPECT_LT(form.List12->width(), form.List1->width());
}

TEST_F(StartedWindow, StaysOnTopAndStartsInItsDesignState) {
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.width(), vplat::Px(10275));
    EXPECT_EQ(form.height(), vplat::Px(9435));
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("   Varmola -  ")));
    EXPECT_TRUE(form.windowTitle().endsWith(QString(52, QLatin1Char(' ')) + QStringLiteral("Morvik-Soft/2018")));
    EXPECT_EQ(form.FixCount, 0);

    EXPECT_TRUE(form.Check3->isChecked());
    EXPECT_TRUE(form.Check4->isChecked());
    EXPECT_FALSE(form.Check5->isChecked());
    EXPECT_FALSE(form.Check2->isChecked());
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_FALSE(form.Option1[1]->isChecked());
    EXPECT_TRUE(form.Option3[0]->isChecked());
    EXPECT_FALSE(form.Option3[1]->isChecked());
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_TRUE(form.Text2->text().isEmpty());
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    EXPECT_EQ(form.SSTab2->Tab(), 0);
    EXPECT_FALSE(form.Frame1->isHidden());
    EXPECT_TRUE(form.SSPanel1->Caption().isEmpty());

    // Every button is enabled; only the ban check's button is hidden.
    const auto buttons = form.findChildren<QPushButton*>();
    EXPECT_EQ(buttons.size(), 39);
    for (QPushButton* b : buttons) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->isHidden(), b == form.Command11) << b->objectName().toStdString();
    }

    // Lists: which are shown, which sorted, and the counters empty.
    for (vplat::ListBox* l : {form.List2, form.List4, form.List7, form.List8, form.List9, form.List10,
                              form.List13, form.List14})
        EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
    for (vplat::ListBox* l : {form.List1, form.List3, form.List5, form.List6, form.List11, form.List12})
        EXPECT_FALSE(l->isHidden()) << l->objectName().toStdString();
    for (vplat::ListBox* l : form.findChildren<vplat::ListBox*>()) {
        EXPECT_EQ(l->Sorted(), l == form.List2 || l == form.List6) << l->objectName().toStdString();
        EXPECT_EQ(l->ListCount(), 0);
        EXPECT_EQ(l->selectionMode(), QAbstractItemView::SingleSelection);
    }
    for (QLabel* l : {form.Label1, form.Label2, form.Label3, form.Label9, form.Label10, form.Label11})
        EXPECT_TRUE(l->text().isEmpty());
}

TEST_F(StartedWindow, CountersAndSelectionCaptionsAreBlue) {
    const QColor blue(0, 0, 255);
    for (QLabel* l : {form.Label1, form.Label3, form.Label7, form.Label8, form.Label10, form.Label11})
        EXPECT_EQ(l->palette().color(QPalette::WindowText), blue) << l->objectName().toStdString();
    EXPECT_TRUE(form.Label1->font().bold());
}

TEST_F(StartedWindow, CaptionsOfTheButtonsStandAsDesigned) {
    const std::pair<QPushButton*, const char*> captions[] = {
        {form.Command1, "Vágólap betöltése"},  {form.Command2, "Konvertálás"},
        {form.Command5, "Kilép"},              {form.Command9, "Kijelolés töröl"},
        {form.Command21, "Eredményt megadva "}, {form.Command24, "1"},
        {form.Command13, "2"},                 {form.Command8, "3"},
        {form.Command30, "12"},                {form.Command25, "Vágólap hozzáfűzés"},
        {form.Command38, "?"},                 {form.Command39, "Szűrés"}};
    for (const auto& [b, text] : captions) EXPECT_EQ(b->text(), QString::fromUtf8(text));
    EXPECT_TRUE(form.Command2->font().bold());
    EXPECT_TRUE(form.Command5->font().bold());
    EXPECT_TRUE(form.Command23->font().bold());
    EXPECT_TRUE(form.Command25->font().bold());
    EXPECT_FALSE(form.Command1->font().bold());
    // Key buttons "1" to "6" and "7" to "12" share their left edges.
    const int lefts[6] = {390, 1350, 2355, 3345, 4365, 5340};
    QPushButton* row1[6] = {form.Command24, form.Command13, form.Command8, form.Command14, form.Command15, form.Command17};
    QPushButton* row2[6] = {form.Command18, form.Command26, form.Command27, form.Command28, form.Command29, form.Command30};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vplat::LeftTw(row1[i]), lefts[i]);
        EXPECT_EQ(vplat::LeftTw(row2[i]), lefts[i]);
        EXPECT_EQ(vplat::TopTw(row1[i]), 6930);
        EXPECT_EQ(vplat::TopTw(row2[i]), 7455);
    }
}

}  // namespace
