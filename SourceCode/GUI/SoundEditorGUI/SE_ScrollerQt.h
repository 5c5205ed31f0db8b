#pragma once
// The Qt widget that hosts one tree of sound-editor views: it is the tree's root view, paints the tree
// through a cached pixmap (markers that move often are drawn over the cached picture), drives one horizontal
// scroll bar and runs the 10 ms pulse while some view follows the mouse.

#include "SE_View.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollBar;
class QTimer;
class SE_SoundLevelEditorDlg;

class SE_ScrollerQt : public QWidget, public SE_ScrollerInterf
{
    Q_OBJECT
public:
    // Pulse period in milliseconds.
    static constexpr int kPulseMilliseconds = 10;
    static constexpr int kFixedHeight = 128;

    SE_ScrollerQt(QWidget* parent, char const* name);
    ~SE_ScrollerQt() override;

    void Init(SE_SoundLevelEditorDlg* dialog, QScrollBar* bar);
    SE_SoundLevelEditorDlg* GetDialog() const { return m_dialog; }

    void InstallView(SE_View* view) override;
    void EnableScroller(bool on) override;

    void SetVisible(bool on) override;
    void SetActive(bool on) override;
    void SetEnable(bool on) override;
    void ChangeCursor(RM_CursorManagerInterface::Cursor cursor) override;
    void Refresh(bool fullRedraw) override;
    void NotifySubChange(SE_View* sub) override;
    bool GetGraphicContext(PL_DeviceContext& dc) override;
    void ReleaseGraphicContext(PL_DeviceContext& dc) override;
    bool GetCursorPosition(UT_Point& point) override;
    void StartPulse(SE_View* view) override;
    void StopPulse(SE_View* view) override;

    // Where the mouse is, in widget coordinates; tests put their own pointer here. An empty function reads
    // the real pointer again.
    void SetCursorSourceForTesting(std::function<QPoint()> source) { m_cursorSource = std::move(source); }
    bool IsPulsing() const { return m_timer != nullptr; }
    QPixmap const& GetCachePixmap() const { return m_cache; }

public slots:
    void OnHScroll(int value);
    void Pulse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Runs a view call of an event handler; what a view throws stays here.
    template <class F> static void Guarded(F&& call);
    void EndClick(int x, int y);

    QScrollBar* m_bar = nullptr;
    std::vector<SE_View*> m_pulsing;
    QTimer* m_timer = nullptr;
    SE_SoundLevelEditorDlg* m_dialog = nullptr;
    int m_cachedWidth = -1;
    UT_Point m_cachedImagePosition{-1, -1};
    QPixmap m_cache;
    bool m_fullRedraw = false;
    std::function<QPoint()> m_cursorSource;
};
