// A tabbed panel: a row of tabs over pages that hold controls. Controls of a
// page are placed relative to the whole panel, tabs included.
#pragma once

#include <QFrame>
#include <QStringList>
#include <vector>

class QTabBar;

namespace vplat {

class TabControl : public QFrame {
    Q_OBJECT
public:
    TabControl(QWidget* parent, const QStringList& captions);

    int Tab() const { return current_; }
    // Makes a page current; Click runs whenever the page changes, whether
    // the user or the program changed it.
    void SetTab(int page);
    QWidget* Page(int page) const { return pages_.at(size_t(page)); }
    int Tabs() const { return int(pages_.size()); }
    QTabBar* Bar() const { return bar_; }

signals:
    void Click(int previousTab);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QTabBar* bar_;
    std::vector<QWidget*> pages_;
    int current_ = 0;
};

}  // namespace vplat
