#include "SoundEditorRegistration.h"

#include "SE_ScrollerQt.h"
#include "UI_WidgetFactory.h"

void SoundEditorRegisterWidgets()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SE_ScrollerQt"),
                                      [](QWidget* parent, QString const& name) -> QWidget*
                                      { return new SE_ScrollerQt(parent, name.toUtf8().constData()); });
}
