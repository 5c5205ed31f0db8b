#pragma once
// The drawn buttons of the timeline (an image toggle and the visibility box of each row), the native scroll
// bar with its Qt implementation, and the Qt push button the window back end can make.

#include "TL_VisualControl.h"
#include "UT_String.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

class QWidget;
class TL_Bitmap;

class TL_ImageButton : public TL_GenericVisualControl
{
public:
    explicit TL_ImageButton(TL_VisualControl* parent = nullptr) : TL_GenericVisualControl(parent) {}
    void SetBitmap(TL_Bitmap* bitmap) { m_bitmap = bitmap; }
    bool GetState() const { return m_pushed; }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;

private:
    bool m_pushed = false;
    TL_Bitmap* m_bitmap = nullptr;
};

class TL_RadioButton : public TL_GenericVisualControl
{
public:
    explicit TL_RadioButton(TL_VisualControl* parent = nullptr);
    void SetState(bool state) { m_state = state; }
    bool GetState() const { return m_state; }
    // Stored, not drawn.
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;

private:
    bool m_state = false;
    bool m_selected = false;
};

class TL_ScrollBarImplementation : public TL_VisualControlImplementation
{
public:
    enum Orientation : int
    {
        eHorizontal = 0,
        eVertical = 1
    };

    char const* GetType() const override { return "ScrollBar"; }
    virtual void SetOrientation(Orientation orientation) = 0;
    virtual void SetRange(int range) = 0;
    virtual int GetScrollPosition() = 0;
    virtual void SetBarSize(int size) = 0;
    virtual void SetScrollPosition(int position) = 0;
    virtual void SetScrollIncrement(int increment) = 0;
    virtual int GetOrientedWidth() = 0;
};

class TL_ScrollBar : public TL_NativeVisualControl
{
public:
    using Orientation = TL_ScrollBarImplementation::Orientation;

    TL_ScrollBar(TL_VisualControl* parent, Orientation orientation)
        : TL_NativeVisualControl(parent), m_orientation(orientation)
    {
    }
    void SetImplementation(TL_VisualControlImplementation* implementation) override;
    void SetRange(int range);
    void SetBarSize(int size);
    void SetScrollPosition(int position);
    void SetScrollIncrement(int increment);
    int GetScrollPosition() const;
    int GetOrientedWidth() const;
    Orientation GetOrientation() const { return m_orientation; }

private:
    TL_ScrollBarImplementation* Bar() const;

    Orientation m_orientation;
};

class TL_ScrollBarQT : public QObject, public TL_ScrollBarImplementation
{
    Q_OBJECT
public:
    TL_ScrollBarQT() = default;
    ~TL_ScrollBarQT() override;

    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void SetOrientation(Orientation orientation) override;
    void SetRange(int range) override;
    int GetScrollPosition() override;
    void SetBarSize(int size) override;
    void SetScrollPosition(int position) override;
    void SetScrollIncrement(int increment) override;
    int GetOrientedWidth() override;
    int GetOrientation() const { return m_orientation == Qt::Vertical ? 1 : 0; }
    Qt::Orientation GetQtOrientation() const { return m_orientation; }

    virtual void CreateQTVisualControl(QWidget* parent, int index);
    // count slider actions: single or page steps, forward for a positive count.
    void scrollWidget(int count, bool singleStep);
    QScrollBar* GetWidget() const { return m_bar.data(); }

public slots:
    void onValueChanged(int value);

private:
    // Only the bar's thickness is fixed, to its style's.
    void FixThickness();

    // Owned by the window widget, which may go first.
    QPointer<QScrollBar> m_bar;
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_range = 0;
    int m_increment = 1;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

class TL_ButtonImplementation : public TL_VisualControlImplementation
{
public:
    char const* GetType() const override { return "Button"; }
    virtual void SetName(UT_String const& name) = 0;
    virtual bool IsPushed() const = 0;
    virtual void Activate(bool enabled) = 0;
};

class TL_ButtonQT : public QObject, public TL_ButtonImplementation
{
    Q_OBJECT
public:
    TL_ButtonQT() = default;
    ~TL_ButtonQT() override;

    // Shown one pixel wider and taller than asked.
    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void SetName(UT_String const& name) override;
    bool IsPushed() const override;
    void Activate(bool enabled) override;
    virtual void CreateQTVisualControl(QWidget* parent, int index);
    QPushButton* GetWidget() const { return m_button.data(); }

public slots:
    void onClicked();

private:
    QPointer<QPushButton> m_button;
    bool m_enabled = true;
    int m_x = 0;
    int m_y = 0;
    int m_width = 1;
    int m_height = 1;
    UT_String m_name;
};
