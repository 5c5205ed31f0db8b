#include "WUI_PanelTable.h"

#include <QCoreApplication>

WUI_PanelTable::Row& WUI_PanelTable::Row::WithTitleContext(char const* context)
{
    titleContext = context;
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::WithForm(char const* path)
{
    form = path;
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::WithWorkspaces(Workspaces where)
{
    workspaces = where;
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::WithType(WUI_Window::WindowType_t windowType)
{
    type = windowType;
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::AsEditor()
{
    editor = true;
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::MadeWhenFirstShown()
{
    onDemand = true;
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::WithCreate(Create maker)
{
    create = std::move(maker);
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::WithAttach(Attach attacher)
{
    attach = std::move(attacher);
    return *this;
}

WUI_PanelTable::Row& WUI_PanelTable::Row::WithDefinition(WUI_Window::WindowDef const& windowDefinition)
{
    definition = windowDefinition;
    return *this;
}

bool WUI_PanelTable::Add(Row row)
{
    if (!row.name || Find(row.id))
        return false;
    if (row.definition)
        WUI_Window::WindowsDef().emplace(row.id, *row.definition);
    m_rows.push_back(std::move(row));
    return true;
}

WUI_PanelTable::Row const* WUI_PanelTable::Find(int id) const
{
    for (Row const& row : m_rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

QString WUI_PanelTable::Title(Row const& row)
{
    if (!row.title)
        return QString();
    return QCoreApplication::translate(row.titleContext ? row.titleContext : "MainApplication", row.title);
}

QString WUI_PanelTable::ShowHideAction(Row const& row)
{
    return QString::fromLatin1(row.name) + QStringLiteral("ShowHide");
}

bool WUI_PanelTable::BuiltIn(Row const& row, bool docking)
{
    return (row.workspaces & (docking ? kDockingOnly : kFloatingOnly)) != 0;
}
