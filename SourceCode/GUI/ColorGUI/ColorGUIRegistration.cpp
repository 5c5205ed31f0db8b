#include "ColorGUIRegistration.h"

#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "CUI_ColorPreview.h"
#include "CUI_ColorSampling.h"
#include "CUI_ExportPaletteDlg.h"
#include "FXUI_ColorTransform.h"
#include "FXUI_DropShadow.h"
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

void ColorGUIRegisterWidgets()
{
    Register<CUI_ColorDlg>("CUI_ColorDlg");
    Register<CUI_ColorListBox>("CUI_ColorListBox");
    Register<CUI_ExportPaletteList>("CUI_ExportPaletteList");
    Register<CUI_FavoriteColor>("CUI_FavoriteColor");
    Register<FXUI_ColorTransform>("FXUI_ColorTransform");
    Register<FXUI_DropShadow>("FXUI_DropShadow");
}

void ColorGUIRegisterBuilders()
{
    CUI_ColorSamplingBuilder::registerBuilder();
    CUI_ColorPreviewBuilder::registerBuilder();
    CUI_FavoriteColorBuilder::registerBuilder();
}
