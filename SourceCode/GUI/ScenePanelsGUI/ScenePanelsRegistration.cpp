#include "ScenePanelsRegistration.h"

#include "CBoneTabDlg.h"
#include "CCameraTabDlg.h"
#include "CElementTabDlg.h"
#include "CPegTabDlg.h"
#include "CSkeletonTabDlg.h"
#include "CSplineTabDlg.h"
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

void ScenePanelsRegisterWidgets()
{
    Register<CPegTabDlg>("CPegTabDlg");
    Register<CCameraTabDlg>("CCameraTabDlg");
    Register<CElementTabDlg>("CElementTabDlg");
    Register<CBoneTabDlg>("CBoneTabDlg");
    Register<CSkeletonTabDlg>("CSkeletonTabDlg");
    Register<CSplineTabDlg>("CSplineTabDlg");
}
