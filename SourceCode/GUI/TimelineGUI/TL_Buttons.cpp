#include "TL_Buttons.h"

#include "GTL_BrushShapeWidgets.h"
#include "TL_Bitmap.h"
#include "TL_GraphicToolbox.h"
#include "UI_ZorvaneStyle.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

void TL_ImageButton::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    unsigned long const light = toolbox->GetHilightColor();
    unsigned long const dark = toolbox->GetDarkShadowColor();
    toolbox->DrawBox(x, y, GetWidth(), GetHeight(), m_pushed ? dark : light, toolbox->GetFaceColor(),
                     m_pushed ? light : dark);
    if (m_bitmap != nullptr)
        toolbox->DrawBitmap(x + (GetWidth() - m_bitmap->GetWidth()) / 2,
                            y + (GetHeight() - m_bitmap->GetHeight()) / 2, *m_bitmap);
}

TL_VisualControl* TL_ImageButton::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags)
{
    if (x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight())
    {
        m_pushed = !m_pushed;
        Refresh();
        NotifyListeners(0);
    }
    return nullptr;
}

TL_RadioButton::TL_RadioButton(TL_VisualControl* parent) : TL_GenericVisualControl(parent)
{
    QSize const size = UI_ZorvaneStyle::CheckBoxSizeHint();
    TL_GenericVisualControl::SetSize(size.width(), size.height());
}

void TL_RadioButton::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    toolbox->DrawCheckBox(originX + GetPositionX(), originY + GetPositionY(), GetWidth(), GetHeight(), true,
                          m_state);
}

TL_VisualControl* TL_RadioButton::OnLeftButtonDown(int, int, PL_Keyboard::Flags)
{
    m_state = !m_state;
    Refresh();
    NotifyListeners(0);
    return nullptr;
}

// --- scroll bar ---

TL_ScrollBarImplementation* TL_ScrollBar::Bar() const
{
    return dynamic_cast<TL_ScrollBarImplementation*>(GetImplementation());
}

void TL_ScrollBar::SetImplementation(TL_VisualControlImplementation* implementation)
{
    TL_NativeVisualControl::SetImplementation(implementation);
    if (TL_ScrollBarImplementation* bar = Bar())
        bar->SetOrientation(m_orientation == TL_ScrollBarImplementation::eHorizontal
                                ? TL_ScrollBarImplementation::eHorizontal
                                : TL_ScrollBarImplementation::eVertical);
}

void TL_ScrollBar::SetRange(int range)
{
    if (TL_ScrollBarImplementation* bar = Bar())
        bar->SetRange(range);
}

void TL_ScrollBar::SetBarSize(int size)
{
    if (TL_ScrollBarImplementation* bar = Bar())
        bar->SetBarSize(size);
}

void TL_ScrollBar::SetScrollPosition(int position)
{
    if (TL_ScrollBarImplementation* bar = Bar())
        bar->SetScrollPosition(position);
}

void TL_ScrollBar::SetScrollIncrement(int increment)
{
    if (TL_ScrollBarImplementation* bar = Bar())
        bar->SetScrollIncrement(increment);
}

int TL_ScrollBar::GetScrollPosition() const
{
    TL_ScrollBarImplementation* bar = Bar();
    return bar != nullptr ? bar->GetScrollPosition() : 0;
}

int TL_ScrollBar::GetOrientedWidth() const
{
    TL_ScrollBarImplementation* bar = Bar();
    return bar != nullptr ? bar->GetOrientedWidth() : 0;
}

TL_ScrollBarQT::~TL_ScrollBarQT() = default;

void TL_ScrollBarQT::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    if (m_bar != nullptr)
    {
        signalBlockerHelper<QScrollBar> const block(m_bar);
        m_bar->resize(width, height);
    }
}

void TL_ScrollBarQT::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
    if (m_bar != nullptr)
    {
        signalBlockerHelper<QScrollBar> const block(m_bar);
        m_bar->move(x, y);
    }
}

void TL_ScrollBarQT::SetOrientation(Orientation orientation)
{
    m_orientation = orientation != eHorizontal ? Qt::Vertical : Qt::Horizontal;
    // A window already shown makes the bar before its orientation is known.
    if (m_bar != nullptr && m_bar->orientation() != m_orientation)
    {
        m_bar->setOrientation(m_orientation);
        FixThickness();
    }
}

void TL_ScrollBarQT::FixThickness()
{
    if (m_orientation == Qt::Horizontal)
    {
        m_bar->setMinimumWidth(0);
        m_bar->setMaximumWidth(QWIDGETSIZE_MAX);
        m_bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_bar->setFixedHeight(m_bar->sizeHint().height());
    }
    else
    {
        m_bar->setMinimumHeight(0);
        m_bar->setMaximumHeight(QWIDGETSIZE_MAX);
        m_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_bar->setFixedWidth(m_bar->sizeHint().width());
    }
}

void TL_ScrollBarQT::SetRange(int range)
{
    m_range = range;
    if (m_bar != nullptr)
    {
        signalBlockerHelper<QScrollBar> const block(m_bar);
        m_bar->setMinimum(0);
        m_bar->setMaximum(std::max(range - m_bar->pageStep(), 0));
    }
}

int TL_ScrollBarQT::GetScrollPosition()
{
    return m_bar != nullptr ? m_bar->value() : 0;
}

void TL_ScrollBarQT::SetBarSize(int size)
{
    if (m_bar == nullptr)
        return;
    signalBlockerHelper<QScrollBar> const block(m_bar);
    m_bar->setPageStep(size);
    m_bar->setMaximum(std::max(m_range - size, 0));
}

void TL_ScrollBarQT::SetScrollPosition(int position)
{
    if (m_bar == nullptr)
        return;
    signalBlockerHelper<QScrollBar> const block(m_bar);
    m_bar->setValue(position);
}

void TL_ScrollBarQT::SetScrollIncrement(int increment)
{
    m_increment = increment;
    if (m_bar != nullptr)
    {
        signalBlockerHelper<QScrollBar> const block(m_bar);
        m_bar->setSingleStep(increment);
    }
}

int TL_ScrollBarQT::GetOrientedWidth()
{
    if (m_bar == nullptr)
        return 0;
    // The thickness the bar was fixed to: a bar not yet shown may still report the default widget size.
    return m_orientation == Qt::Horizontal ? m_bar->minimumHeight() : m_bar->minimumWidth();
}

void TL_ScrollBarQT::CreateQTVisualControl(QWidget* parent, int)
{
    m_bar = new QScrollBar(m_orientation, parent);
    FixThickness();
    m_bar->move(m_x, m_y);
    m_bar->setTracking(true);
    m_bar->setSingleStep(m_increment);
    SetRange(m_range);
    connect(m_bar, &QScrollBar::valueChanged, this, &TL_ScrollBarQT::onValueChanged);
}

void TL_ScrollBarQT::scrollWidget(int count, bool singleStep)
{
    if (m_bar == nullptr)
        return;
    QAbstractSlider::SliderAction const add =
        singleStep ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderPageStepAdd;
    QAbstractSlider::SliderAction const sub =
        singleStep ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderPageStepSub;
    for (int i = 0; i < std::abs(count); ++i)
        m_bar->triggerAction(count > 0 ? add : sub);
}

void TL_ScrollBarQT::onValueChanged(int)
{
    if (TL_VisualControl* control = GetVisualControl())
        control->NotifyListeners(0);
}

// --- push button ---

TL_ButtonQT::~TL_ButtonQT() = default;

void TL_ButtonQT::SetSize(int width, int height)
{
    m_width = width + 1;
    m_height = height + 1;
    if (m_button != nullptr)
        m_button->resize(m_width, m_height);
}

void TL_ButtonQT::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
    if (m_button != nullptr)
        m_button->move(x, y);
}

void TL_ButtonQT::SetName(UT_String const& name)
{
    m_name = name;
    if (m_button != nullptr)
        m_button->setWindowTitle(name.ToQString());
}

bool TL_ButtonQT::IsPushed() const
{
    return m_button != nullptr && m_button->isDown();
}

void TL_ButtonQT::Activate(bool enabled)
{
    m_enabled = enabled;
    if (m_button != nullptr)
        m_button->setEnabled(enabled);
}

void TL_ButtonQT::CreateQTVisualControl(QWidget* parent, int)
{
    m_button = new QPushButton(parent);
    m_button->setObjectName(m_name.ToQString());
    m_button->move(m_x, m_y);
    m_button->resize(m_width, m_height);
    m_button->setWindowTitle(m_name.ToQString());
    m_button->setFlat(true);
    Activate(m_enabled);
    connect(m_button, &QPushButton::clicked, this, &TL_ButtonQT::onClicked);
}

void TL_ButtonQT::onClicked()
{
    if (TL_VisualControl* control = GetVisualControl())
        control->NotifyListeners(0);
}
