// The window tests' idle check: a program that keeps itself busy is told as
// busy, however often it is watched again; a window left alone is idle.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWidget>

#include "tests/support/idle.h"

namespace {

// Asks for its next paint from every paint: a paint loop.
class RepaintsForever : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), (++paints % 2) ? Qt::white : Qt::gray);
        update();
    }

private:
    int paints = 0;
};

TEST(IdleCheck, AWindowThatRepaintsItselfIsBusyInEveryWatchAndOneLeftAloneIsIdle) {
    QWidget quiet;
    quiet.resize(200, 100);
    quiet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&quiet));
    EXPECT_TRUE(vtest::IsIdle(vtest::WatchIdle()));

    RepaintsForever busy;
    busy.resize(200, 100);
    busy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&busy));
    const vtest::IdleReport r = vtest::WatchIdle();
    EXPECT_FALSE(vtest::IsIdle(r));
    EXPECT_EQ(r.watches.count(QStringLiteral(" events,")), 3) << r.watches.toStdString();
    busy.hide();
}

}  // namespace
