#include "ZVS_PanelWindows.h"

#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_PropertyPanel.h"
#include "RM_CoreResource.h"
#include "ShellGUILogging.h"
#include "UI_Accelerators.h"
#include "UI_WidgetFactory.h"
#include "WUI_PanelTable.h"

#include <QCoreApplication>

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
        qCWarning(lcShellGUI).noquote()
            << QStringLiteral("The panel form \"%1\" cannot be read.").arg(QLatin1String(form));
        return nullptr;
    }
    UI_WidgetFactory factory;
    QWidget* const widget = factory.load(&file, nullptr);
    file.close();
    auto* const panel = qobject_cast<GUT_BasePanelDlg*>(widget);
    if (!panel)
    {
        qCWarning(lcShellGUI).noquote()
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

void AttachPropertyPanel(QWidget* panel, WUI_DocumentInterface* document)
{
    if (auto* const property = qobject_cast<GUT_PropertyPanel*>(panel))
        property->Initialize(document);
}

void AddShowHideActions(WUI_PanelTable const& table, UI_Accelerators& actions, QObject* parent)
{
    for (WUI_PanelTable::Row const& row : table.Rows())
    {
        QString const id = WUI_PanelTable::ShowHideAction(row);
        if (actions.GetAction(id))
            continue;
        QString const title = WUI_PanelTable::Title(row);
        std::string const name = id.toStdString();
        auto* const action = new GUT_Action(title, QKeySequence(), parent, name.c_str());
        action->Connect(GUT_ActionTarget(std::string(row.name)), SLOT(OnShowHide()));
        actions.Add(id, UI_Accelerators::GlobalMode, QCoreApplication::translate("ActionCategory", "Window"),
                    title, action);
    }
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
