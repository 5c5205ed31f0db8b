#include "PropertyPanelsRegistration.h"

#include "CPenSizeListBox.h"
#include "CPenStyleEditorDlg.h"
#include "FUI_FontTabDlg.h"
#include "GTL_BrushShapeWidgets.h"
#include "UI_WidgetFactory.h"

namespace
{
template <class Widget> void Register(char const* className)
{
    UI_WidgetFactory::RegisterCreator(QLatin1String(className),
                                      [](QWidget* parent, QString const& name) -> QWidget*
                                      { return new Widget(parent, name.toUtf8().constData()); });
}
} // namespace

void PropertyPanelsRegisterWidgets()
{
    Register<CPenStyleEditorDlg>("CPenStyleEditorDlg");
    Register<CPenSizeListBox>("CPenSizeListBox");
    Register<CPenStyleEditorView>("CPenStyleEditorView");
    Register<GTL_ShapeComboBox>("GTL_ShapeComboBox");
    Register<FUI_FontTabDlg>("FUI_FontTabDlg");
}
