#pragma once
// The panels and editor windows the application can put in its workspace, one row each: the window id and
// internal name, the title, the Designer form a panel is loaded from, how it is made and how it follows the
// document. The shell builds and tears down the panels by walking the rows, the Window menu lists them and
// the workspace layouts take the size hints of a window the fixed window table does not know from its row.
//
// The table is filled by explicit calls while the application starts: the shell adds its own rows, and a
// library with panels of its own offers a function that the application's set-up calls with the table.
#include "WUI_Window.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class WUI_DocumentInterface;

class WUI_PanelTable
{
public:
    // The workspaces in which a row's panel is built: docking workspaces get the side panels, floating ones
    // the one property tabs window; editors and most panels exist in both.
    enum Workspaces : int
    {
        kDockingOnly = 1,
        kFloatingOnly = 2,
        kAnyWorkspace = 3
    };

    struct Row;
    // What a panel is made with.
    struct Context
    {
        QWidget* mainWindow = nullptr;
        WUI_DocumentInterface* document = nullptr;
    };
    // Makes the panel's widget, or null when there is none to show. A row with a form and no maker is loaded
    // from its form by the shell.
    using Create = std::function<QWidget*(Row const&, Context const&)>;
    // Attaches a panel to a document; a null document detaches it before it is deleted.
    using Attach = std::function<void(QWidget*, WUI_DocumentInterface*)>;

    // A row reads as the id, name and title, followed by whatever else the panel needs:
    //   Row(14, "PenWindow", "Pen").WithForm("forms/DUI_PenStyleEditor.ui").WithAttach(...)
    struct Row
    {
        Row(int rowId, char const* rowName, char const* rowTitle) : id(rowId), name(rowName), title(rowTitle)
        {
        }
        Row& WithTitleContext(char const* context);
        Row& WithForm(char const* path);
        Row& WithWorkspaces(Workspaces where);
        Row& WithType(WUI_Window::WindowType_t windowType);
        Row& AsEditor();
        Row& MadeWhenFirstShown();
        Row& WithCreate(Create maker);
        Row& WithAttach(Attach attacher);
        Row& WithDefinition(WUI_Window::WindowDef const& windowDefinition);

        int id;
        // The window's object name, the dock's name in stored dock states and, followed by "ShowHide", the
        // name of the Window-menu action that shows and hides it.
        char const* name;
        // Untranslated; translated in `titleContext`.
        char const* title;
        char const* titleContext = "MainApplication";
        // The Designer form under the resource folder, or null.
        char const* form = nullptr;
        Workspaces workspaces = kAnyWorkspace;
        WUI_Window::WindowType_t type = WUI_Window::kStandard;
        // An editor window shows one of the document's editor environments; the editors make and own its
        // widget, and the windows follow the environments as they move between editor windows.
        bool editor = false;
        // Made the first time its Window-menu action shows it, not with the document's other panels, and
        // kept out of the workspace's windows: the default layout does not know it.
        bool onDemand = false;
        Create create;
        Attach attach;
        // Size hints and dock area of an id the fixed window table lacks.
        std::optional<WUI_Window::WindowDef> definition;
    };

    // Adds a row after the others; false (and nothing added) for a row without name or with an id the table
    // has already. A row's window definition joins the fixed window table unless that has the id.
    bool Add(Row row);
    Row const* Find(int id) const;
    std::vector<Row> const& Rows() const { return m_rows; }
    bool Empty() const { return m_rows.empty(); }

    static QString Title(Row const& row);
    static QString ShowHideAction(Row const& row);
    // Whether the row's panel is built in a docking (true) or floating (false) workspace.
    static bool BuiltIn(Row const& row, bool docking);

private:
    std::vector<Row> m_rows;
};
