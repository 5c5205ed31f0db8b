#include "ZVS_PanelWindows.h"

#include "GUT_PropertyPanel.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"

#include <QDebug>
#include <QFile>

namespace ZVS_PanelWindows
{
GUT_BasePanelDlg* LoadPanel(char const* form, WUI_DocumentInterface* document, bool attach)
{
    UT_String const path = RM_CoreResource::RM_GetResourcePath(UT_String(form));
    QFile file(path.ToQString());
    if (path.empty() || !file.open(QIODevice::ReadOnly))
    {
        qWarning().noquote()
            << QStringLiteral("The panel form \"%1\" cannot be read.").arg(QLatin1String(form));
        return nullptr;
    }
    UI_WidgetFactory factory;
    QWidget* const widget = factory.load(&file, nullptr);
    file.close();
    auto* const panel = qobject_cast<GUT_BasePanelDlg*>(widget);
    if (!panel)
    {
        qWarning().noquote()
            << QStringLiteral("The form \"%1\" does not hold a side panel.").arg(QLatin1String(form));
        delete widget;
        return nullptr;
    }
    panel->FinishCreate();
    panel->hide();
    if (attach)
        if (auto* const property = qobject_cast<GUT_PropertyPanel*>(panel))
            property->Initialize(document);
    return panel;
}

void DeletePanel(GUT_BasePanelDlg* panel)
{
    if (!panel)
        return;
    if (auto* const property = qobject_cast<GUT_PropertyPanel*>(panel))
        property->Initialize(nullptr);
    delete panel;
}

void ShowHide(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->isHidden())
    {
        widget->show();
        widget->raise();
    }
    else if (widget->isMinimized())
    {
        widget->showNormal();
        widget->raise();
    }
    else
        widget->hide();
}
} // namespace ZVS_PanelWindows
