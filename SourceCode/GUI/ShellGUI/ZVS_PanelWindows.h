#pragma once
// The pieces of the application's panel windows that do not need the application object: loading a side
// panel from its form and attaching it to the document, detaching and deleting it, and the show/hide toggle
// of the Window menu.
#include <QPointer>

class GUT_BasePanelDlg;
class GUT_PropertyPanel;
class QObject;
class QWidget;
class UI_Accelerators;
class WUI_DocumentInterface;
class WUI_PanelTable;

namespace ZVS_PanelWindows
{
// Loads the form at the resource path `form` without parent, runs FinishCreate and hides the panel. A
// property panel is attached to `document` when `attach` is set. Null when the form is missing or its top
// widget is not a side panel.
GUT_BasePanelDlg* LoadPanel(char const* form, WUI_DocumentInterface* document, bool attach);
// Detaches a property panel from its document (other panels need nothing) and deletes it; null is nothing.
void DeletePanel(GUT_BasePanelDlg* panel);
// The attach step of a property panel's row: attaches it to `document`, or detaches it for null. Other
// widgets are left alone.
void AttachPropertyPanel(QWidget* panel, WUI_DocumentInterface* document);
// Gives every row of the table whose show/hide action the actions file lacks one of its own: the row's
// title, in the Window category, reaching the row's window by its name. A new panel needs no entry in the
// actions file to be listed in the Window menu.
void AddShowHideActions(WUI_PanelTable const& table, UI_Accelerators& actions, QObject* parent);
// Shows and raises a hidden widget, restores and raises a minimised one, hides a visible one.
void ShowHide(QWidget* widget);
} // namespace ZVS_PanelWindows
