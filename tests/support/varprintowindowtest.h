// The printing program's window started and shown in a program folder of
// its own, message boxes and file dialogs scripted; after each test the
// program must have gone idle. Start-up with a settings file of its own
// builds a second window after the file was written.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>

#include "platform/filedialog.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "print/form1.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"

class VarprintoWindowTest : public ::testing::Test {
protected:
    ProgramFolder folder;
    varprinto::Form1 form;

    void SetUp() override {
        form.Form_Load();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        vplat::MsgBoxScript::clear();
        vplat::FileDialogScript::clear();
    }
    void TearDown() override {
        vplat::MsgBoxScript::setOnShow({});
        vplat::FileDialogScript::clear();
        EXPECT_IDLE("the test's actions");
    }

    QString settingsPath() const { return folder.file(QStringLiteral("bealltf.txt")); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.file(name);
        if (QFile::exists(path))
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A new window started as the program starts: the settings file written
    // first (nullopt: no settings file), then Form_Load, then shown.
    std::unique_ptr<varprinto::Form1> startWithSettings(const std::optional<QByteArray>& settings) {
        if (settings)
            write(QStringLiteral("bealltf.txt"), *settings);
        else
            QFile::remove(settingsPath());
        auto started = std::make_unique<varprinto::Form1>();
        started->Form_Load();
        started->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(started.get()));
        return started;
    }

    // Loads a key file through the open dialog ("Kulcs választás").
    void load(const QString& path) {
        vplat::FileDialogScript::setNextFile(path);
        form.Command3D4->click();
    }
    // Loads these lines, written as a key file with CR LF line ends.
    void loadLines(const QStringList& lines, const QString& name = QStringLiteral("kulcs.txt")) {
        QByteArray bytes;
        for (const QString& l : lines) bytes += l.toLatin1() + "\r\n";
        load(write(name, bytes));
    }
    // `count` different key rows of `picks` picks each.
    static QStringList rowsOf(int picks, int count) {
        QStringList rows;
        for (int r = 0; r < count; ++r) {
            QString row;
            for (int p = 0; p < picks; ++p)
                row += QStringLiteral("%1 %2*").arg(10001 + p * 100 + r, 5, 10, QLatin1Char('0')).arg(QChar(u"HDV"[(r + p) % 3]));
            rows << row;
        }
        return rows;
    }

    // The combination panel: captions, ticks.
    QStringList panelCaptions() const {
        QStringList out;
        for (QCheckBox* b : form.Check7) out << b->text();
        return out;
    }
    std::vector<int> panelTicked() const {
        std::vector<int> out;
        for (size_t i = 0; i < form.Check7.size(); ++i)
            if (form.Check7[i]->isChecked()) out.push_back(int(i));
        return out;
    }
    // The panel's boxes that exist as widgets of the window.
    qsizetype panelWidgets() const {
        return form.findChildren<QCheckBox*>(QRegularExpression(QStringLiteral("^Check7_\\d+$"))).size();
    }

    // Clicks a check box on its tick as the user does.
    static void clickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    // Clicks a row of a list as the user does (scrolled into view first).
    static void clickRow(vplat::ListBox* list, int row) {
        const QModelIndex index = list->model()->index(row, list->modelColumn());
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
};

// The printing window printing to a recording printer whose log the test
// reads; the hourglass must be gone after every test.
class VarprintoPrinterTest : public VarprintoWindowTest {
protected:
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();

    void SetUp() override {
        VarprintoWindowTest::SetUp();
        vplat::SetPrinterFactory([log = log] { return std::make_unique<vplat::RecordingPrinter>(log); });
    }
    void TearDown() override {
        vplat::SetPrinterFactory({});
        EXPECT_FALSE(vplat::HourglassShown());
        VarprintoWindowTest::TearDown();
    }

    // The texts of the message boxes shown, each checked to be a critical
    // box with the maker title: the two questions of the printing window
    // with OK and Cancel, any other with OK.
    static QStringList messages() {
        const QStringList questions = {QStringLiteral("A betöltött kulcs A4-s lapra nyomtatása !"),
                                       QStringLiteral("20-nál több esemény nem lehet ! OK -> kihagy, Mégsem -> kilép")};
        QStringList out;
        for (const vplat::ShownMessage& m : vplat::MsgBoxScript::shown()) {
            EXPECT_EQ(m.icon, vplat::MsgIcon::Critical) << m.text.toStdString();
            EXPECT_EQ(m.title, QStringLiteral("Morvik-Soft/2018")) << m.text.toStdString();
            EXPECT_EQ(m.buttons, questions.contains(m.text) ? vplat::MsgButtons::OkCancel : vplat::MsgButtons::Ok)
                << m.text.toStdString();
            out << m.text;
        }
        return out;
    }
    // Forgets what was printed and shown so far.
    void reset() {
        log->clear();
        vplat::MsgBoxScript::clear();
    }
};
