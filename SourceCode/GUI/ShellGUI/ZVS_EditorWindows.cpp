#include "ZVS_EditorWindows.h"

#include "GUT_ActionTarget.h"
#include "UT_String.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_Window.h"

#include <QCoreApplication>

namespace
{
struct EditorWindow
{
    char const* environment;
    int id;
    char const* internalName;
};

// The editor windows by the environment they show.
EditorWindow const kEditorWindows[] = {{"Drawing View", 2, "DrawingViewWindow"},
                                       {"Camera View", 3, "CameraViewWindow"},
                                       {"Top View", 4, "TopViewWindow"},
                                       {"Side View", 5, "SideViewWindow"}};

constexpr int kFirstEditor = 2;
constexpr int kLastEditor = 5;

EditorWindow const* EditorFor(QString const& environment)
{
    for (EditorWindow const& editor : kEditorWindows)
        if (environment == QLatin1String(editor.environment) ||
            environment == QCoreApplication::translate("ZVSEditorEnvironment", editor.environment))
            return &editor;
    return nullptr;
}
} // namespace

void ZVS_UpdateEditorWindowIDs(WUI_LayoutManagerInterface& layouts,
                               std::function<QString(QWidget*)> const& environmentName)
{
    std::vector<WUI_Window*> windows;
    for (int id = kFirstEditor; id <= kLastEditor; ++id)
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
        if (EditorWindow const* editor = name.isEmpty() ? nullptr : EditorFor(name))
        {
            window->SetWindowId(editor->id);
            window->SetInternalName(UT_String(editor->internalName));
            window->SetWindowTitle(UT_String(name));
        }
    }

    // Each window goes under its new identifier and the one stored there takes its old place; a cycle of
    // moves settles within one pass per window.
    for (std::size_t pass = 0; pass < windows.size(); ++pass)
    {
        bool moved = false;
        for (int key = kFirstEditor; key <= kLastEditor; ++key)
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
