#pragma once
// The pieces of the application's panel windows that do not need the application object: loading a side
// panel from its form and attaching it to the document, detaching and deleting it, and the show/hide toggle
// of the Window menu.
#include <QPointer>

class GUT_BasePanelDlg;
class GUT_PropertyPanel;
class QWidget;
class WUI_DocumentInterface;

namespace ZVS_PanelWindows
{
// Loads the form at the resource path `form` without parent, runs FinishCreate and hides the panel. A
// property panel is attached to `document` when `attach` is set. Null when the form is missing or its top
// widget is not a side panel.
GUT_BasePanelDlg* LoadPanel(char const* form, WUI_DocumentInterface* document, bool attach);
// Detaches a property panel from its document (other panels need nothing) and deletes it; null is nothing.
void DeletePanel(GUT_BasePanelDlg* panel);
// Shows and raises a hidden widget, restores and raises a minimised one, hides a visible one.
void ShowHide(QWidget* widget);
} // namespace ZVS_PanelWindows
