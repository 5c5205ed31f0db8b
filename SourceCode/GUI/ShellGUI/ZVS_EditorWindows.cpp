#include "ZVS_EditorWindows.h"

#include "GUT_ActionTarget.h"
#include "UT_String.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_Window.h"
#include "ZVS_Window.h"

#include <QCoreApplication>

namespace
{
// The row of the environment with this name, untranslated or translated.
WUI_PanelTable::Row const* EditorFor(WUI_PanelTable const& table, QString const& environment)
{
    for (WUI_PanelTable::Row const& row : table.Rows())
        if (row.editor &&
            (environment == QLatin1String(row.title) || environment == WUI_PanelTable::Title(row)))
            return &row;
    return nullptr;
}
} // namespace

void ZVS_AddEditorRows(WUI_PanelTable& table)
{
    struct Editor
    {
        int id;
        char const* name;
        char const* environment;
        WUI_Window::WindowType_t type;
    };
    Editor const editors[] = {
        {ZVS_Window::kDrawingViewWindow, "DrawingViewWindow",
         QT_TRANSLATE_NOOP("ZVSEditorEnvironment", "Drawing View"), WUI_Window::kDrawingView},
        {ZVS_Window::kCameraViewWindow, "CameraViewWindow",
         QT_TRANSLATE_NOOP("ZVSEditorEnvironment", "Camera View"), WUI_Window::kStandard},
        {ZVS_Window::kTopViewWindow, "TopViewWindow", QT_TRANSLATE_NOOP("ZVSEditorEnvironment", "Top View"),
         WUI_Window::kStandard},
        {ZVS_Window::kSideViewWindow, "SideViewWindow",
         QT_TRANSLATE_NOOP("ZVSEditorEnvironment", "Side View"), WUI_Window::kStandard}};
    for (Editor const& each : editors)
        table.Add(WUI_PanelTable::Row(each.id, each.name, each.environment)
                      .WithTitleContext("ZVSEditorEnvironment")
                      .WithType(each.type)
                      .AsEditor());
}

void ZVS_UpdateEditorWindowIDs(WUI_LayoutManagerInterface& layouts,
                               std::function<QString(QWidget*)> const& environmentName)
{
    WUI_PanelTable table;
    ZVS_AddEditorRows(table);
    ZVS_UpdateEditorWindowIDs(layouts, table, environmentName);
}

void ZVS_UpdateEditorWindowIDs(WUI_LayoutManagerInterface& layouts, WUI_PanelTable const& table,
                               std::function<QString(QWidget*)> const& environmentName)
{
    std::vector<int> editorIds;
    for (WUI_PanelTable::Row const& row : table.Rows())
        if (row.editor)
            editorIds.push_back(row.id);
    std::vector<WUI_Window*> windows;
    for (int const id : editorIds)
        if (WUI_Window* window = layouts.GetWindow(id))
            windows.push_back(window);

    for (WUI_Window* window : windows)
        GUT_ActionTargetList::UnregisterTarget(window);

    for (WUI_Window* window : windows)
    {
        QWidget* widget = window->internalWidget();
        if (!widget)
            continue;
        QString const name = environmentName(widget);
        if (WUI_PanelTable::Row const* editor = name.isEmpty() ? nullptr : EditorFor(table, name))
        {
            window->SetWindowId(editor->id);
            window->SetInternalName(UT_String(editor->name));
            window->SetWindowTitle(UT_String(name));
        }
    }

    // Each window goes under its new identifier and the one stored there takes its old place; a cycle of
    // moves settles within one pass per window.
    for (std::size_t pass = 0; pass < windows.size(); ++pass)
    {
        bool moved = false;
        for (int const key : editorIds)
        {
            WUI_Window* window = layouts.GetWindow(key);
            if (!window || window->windowId() == key)
                continue;
            int const target = window->windowId();
            WUI_Window* previous = layouts.HasWindow(target) ? layouts.GetWindow(target) : nullptr;
            layouts.SetWindowEntry(target, window);
            layouts.SetWindowEntry(key, previous);
            moved = true;
        }
        if (!moved)
            break;
    }

    for (WUI_Window* window : windows)
        GUT_ActionTargetList::RegisterTarget(window);
}
