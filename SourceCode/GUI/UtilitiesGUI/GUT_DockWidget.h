#pragma once
// A panel's dock widget: its content scrolls inside a framed holder, it asks the layout for its minimum size
// while docked and its preferred size while floating, and it remembers the size it last held while floating
// (a size held for 400 ms, not those passed through during a resize), so floating it again restores that
// size.
#include "UT_String.h"

#include <QDockWidget>
#include <QFrame>
#include <deque>

class DockFrame : public QFrame
{
    Q_OBJECT
public:
    explicit DockFrame(QWidget* parent = nullptr) : QFrame(parent) {}
    void setSizeHint(QSize const& size) { m_sizeHint = size; }
    QSize sizeHint() const override { return m_sizeHint; }
    QSize minimumSizeHint() const override { return m_minimumSizeHint; }

private:
    QSize m_sizeHint{50, 50};
    QSize m_minimumSizeHint; // invalid: the frame imposes no minimum of its own
};

class GUT_DockWidget : public QDockWidget
{
    Q_OBJECT
public:
    GUT_DockWidget(UT_String const& id, UT_String const& title, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());

    void setInterneWidget(QWidget* content);
    virtual void setSizeHint(QSize const& size);
    virtual void setMinimumSizeHint(QSize const& size);
    virtual void TopLevelChanged(bool floating);

    QSize SizeHint() const { return m_sizeHint; }
    QSize MinimumSizeHint() const { return m_minimumSizeHint; }
    void SetLastFloatingSize(QSize const& size) { m_lastFloatingSize = size; }
    QSize LastFloatingSize() const { return m_lastFloatingSize; }

    // How long a floating size must hold before it is remembered.
    static constexpr int kFloatingSizeSettleMs = 400;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnTopLevelChanged(bool floating);
    void OnSaveLastIfCurrent();

private:
    QSize m_sizeHint{175, 175};
    QSize m_minimumSizeHint{75, 0};
    QSize m_lastFloatingSize;
    std::deque<QSize> m_pendingFloatingSizes;
};
