#include "DS_PanelRegistration.h"

#include "DS_ElementInfoTabDlg.h"
#include "UI_WidgetFactory.h"

void DopeSheetGUIRegisterPanels()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("DS_ElementInfoTabDlg"),
                                      [](QWidget* parent, QString const& name) -> QWidget* {
                                          return new DS_ElementInfoTabDlg(parent, name.toUtf8().constData());
                                      });
}
