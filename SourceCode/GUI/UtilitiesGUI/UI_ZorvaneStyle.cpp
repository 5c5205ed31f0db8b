#include "UI_ZorvaneStyle.h"

#include "RM_RenderResource.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QWidget>

namespace
{
QSize s_checkBoxSize(0, 0);
int s_checkBoxesBuilt = 0;

bool IsMainWindowTabBar(QWidget const* widget)
{
    return widget && widget->inherits("GUT_MainWindowTabBar");
}
} // namespace

UI_ZorvaneStyle::UI_ZorvaneStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QSize UI_ZorvaneStyle::CheckBoxSizeHint()
{
    if (s_checkBoxSize.width() != 0 || s_checkBoxSize.height() != 0)
        return s_checkBoxSize;
    QCheckBox box;
    ++s_checkBoxesBuilt;
    s_checkBoxSize = box.sizeHint();
    return s_checkBoxSize;
}

int UI_ZorvaneStyle::CheckBoxesBuilt()
{
    return s_checkBoxesBuilt;
}

int UI_ZorvaneStyle::pixelMetric(PixelMetric metric, QStyleOption const* option, QWidget const* widget) const
{
    if (metric == PM_ToolBarIconSize)
        return 32;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int UI_ZorvaneStyle::styleHint(StyleHint hint, QStyleOption const* option, QWidget const* widget,
                               QStyleHintReturn* returnData) const
{
    if (widget)
    {
        if (hint == SH_Menu_SloppySubMenus && widget->inherits("QMenu"))
            return 1;
        if (hint == SH_ComboBox_Popup && widget->inherits("GTL_ShapeComboBox"))
            return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void UI_ZorvaneStyle::drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                                    QWidget const* widget) const
{
    if (element == PE_FrameTabBarBase && qstyleoption_cast<QStyleOptionTabBarBase const*>(option) &&
        IsMainWindowTabBar(widget))
    {
        QRect const area = widget->rect().adjusted(1, 0, -1, 0);
        painter->fillRect(area, QBrush(RM_RenderResource::RM_LoadPixmap(UT_String("MacTabBarBG.png"))));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void UI_ZorvaneStyle::drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                                  QWidget const* widget) const
{
    if (element == CE_TabBarTabLabel && IsMainWindowTabBar(widget))
    {
        DrawTabLabel(option, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void UI_ZorvaneStyle::DrawTabLabel(QStyleOption const* option, QPainter* painter, QWidget const* widget) const
{
    QStyleOptionTab tab;
    if (auto const* given = qstyleoption_cast<QStyleOptionTab const*>(option))
        tab = *given;
    QRect rect = tab.rect;
    bool const vertical = tab.shape == QTabBar::RoundedWest || tab.shape == QTabBar::RoundedEast ||
                          tab.shape == QTabBar::TriangularWest || tab.shape == QTabBar::TriangularEast;
    if (vertical)
    {
        painter->save();
        bool const east = tab.shape == QTabBar::RoundedEast || tab.shape == QTabBar::TriangularEast;
        QTransform transform = painter->transform();
        if (east)
        {
            transform.translate(rect.width(), rect.top());
            transform.rotate(90);
        }
        else
        {
            transform.translate(0, rect.top() + rect.height());
            transform.rotate(-90);
        }
        painter->setTransform(transform);
        rect = QRect(0, 0, rect.height(), rect.width());
    }
    int const shiftX = proxy()->pixelMetric(PM_TabBarTabShiftHorizontal, &tab, widget);
    int const shiftY = proxy()->pixelMetric(PM_TabBarTabShiftVertical, &tab, widget);
    rect.adjust(0, 0, shiftX, shiftY);
    if (tab.state & State_Selected)
        rect.adjust(0, 0, -shiftX, -shiftY);
    int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, &tab, widget))
        alignment |= Qt::TextHideMnemonic;
    rect.setLeft(rect.left() + 8);
    if (!tab.icon.isNull())
    {
        QSize size = tab.iconSize;
        if (size.width() < 0 || size.height() < 0)
        {
            int const small = proxy()->pixelMetric(PM_SmallIconSize, &tab, widget);
            size = QSize(small, small);
        }
        QPixmap const pixmap =
            tab.icon.pixmap(size, (tab.state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
        painter->drawPixmap(rect.left() + 6, rect.center().y() - pixmap.height() / 2, pixmap);
        rect.setLeft(rect.left() + size.width() + 4);
    }
    proxy()->drawItemText(painter, rect, alignment, tab.palette, tab.state & State_Enabled, tab.text,
                          QPalette::WindowText);
    if (vertical)
        painter->restore();
    if (tab.state & State_HasFocus)
    {
        int const offset = 1 + proxy()->pixelMetric(PM_DefaultFrameWidth, &tab, widget);
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(tab);
        focus.rect =
            QRect(tab.rect.left() + 1 + offset, tab.rect.top() + offset,
                  (tab.rect.right() - 1) - tab.rect.left() - 2 * offset, tab.rect.height() - 2 * offset);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}
