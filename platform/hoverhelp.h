// The status panel and its hover help: a control with a help text shows
// that text in the panel while the mouse moves over it; the text stays when
// the mouse moves on to a control without one.
#pragma once

#include <QHash>
#include <QLabel>

namespace vplat {

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);
    QString Caption() const { return text(); }
    // Showing the text it already shows changes nothing (no repaint).
    void SetCaption(const QString& text) {
        if (text != this->text()) setText(text);
    }
};

class HoverHelp : public QObject {
    Q_OBJECT
public:
    explicit HoverHelp(StatusPanel* panel, QObject* parent = nullptr);
    // Gives a control its help text (and turns on its mouse tracking).
    void attach(QWidget* control, const QString& text);
    QString textOf(const QWidget* control) const { return texts_.value(control); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StatusPanel* panel_;
    QHash<const QObject*, QString> texts_;
};

}  // namespace vplat
