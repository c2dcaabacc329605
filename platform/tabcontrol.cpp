/*
 * Stacks one page per caption under a tab bar and shows one at a time. Tab changes on the bar and
 * calls from the program both go through SetTab.
 */
#include "platform/tabcontrol.h"

#include <QTabBar>

namespace vplat {

TabControl::TabControl(QWidget* parent, const QStringList& captions) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    for (int i = 0; i < captions.size(); ++i) {
        auto* page = new QWidget(this);
        page->setVisible(i == 0);
        pages_.push_back(page);
    }
    bar_ = new QTabBar(this);
    bar_->setExpanding(true);
    bar_->setDrawBase(false);
    for (const QString& c : captions) bar_->addTab(c);
    bar_->raise();
    connect(bar_, &QTabBar::currentChanged, this, [this](int i) { SetTab(i); });
}

void TabControl::SetTab(int page) {
    if (page < 0 || page >= Tabs() || page == current_) return;
    const int previous = current_;
    // Set before the bar is told: setCurrentIndex emits currentChanged, which comes back into
    // SetTab and ends at the page == current_ test, so Click goes out once.
    current_ = page;
    for (int i = 0; i < Tabs(); ++i) pages_[size_t(i)]->setVisible(i == page);
    bar_->setCurrentIndex(page);
    emit Click(previous);
}

void TabControl::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    for (QWidget* p : pages_) p->setGeometry(rect());
    bar_->setGeometry(2, 2, width() - 4, bar_->sizeHint().height());
    bar_->raise();
}

}  // namespace vplat
