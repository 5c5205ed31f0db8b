#include "FAN_AnimatedElement.h"
#include "FAN_Button.h"
#include "FAN_Containers.h"
#include "FAN_WidgetBuilder.h"

void FAN_BuilderFactory::registerBuilders()
{
    registerBuilder(FAN_Tr("frame"), new FAN_FrameBuilder);
    registerBuilder(FAN_Tr("button"), new FAN_ButtonBuilder);
    registerBuilder(FAN_Tr("buttongroup"), new FAN_ButtonGroupBuilder);
    registerBuilder(FAN_Tr("image"), new FAN_ImageBuilder);
    registerBuilder(FAN_Tr("text"), new FAN_TextBuilder);
    registerBuilder(FAN_Tr("listview"), new FAN_ListViewBuilder);
    registerBuilder(FAN_Tr("listbox"), new FAN_ListBoxBuilder);
    registerBuilder(FAN_Tr("stack"), new FAN_StackBuilder);
    registerBuilder(FAN_Tr("tabbar"), new FAN_TabbarBuilder);
    registerBuilder(FAN_Tr("slider"), new FAN_SliderBuilder);
    registerBuilder(FAN_Tr("toolbutton"), new FAN_ToolButtonBuilder);
    registerBuilder(FAN_Tr("animatedElement"), new FAN_InterativeAnimatedElementBuilder);
    registerBuilder(FAN_Tr("combobox"), new FAN_ComboBoxBuilder);
    registerBuilder(FAN_Tr("lineedit"), new FAN_LineEditBuilder);
    registerBuilder(FAN_Tr("tabwidget"), new FAN_TabWidgetBuilder);
    registerBuilder(FAN_Tr("toolbar"), new FAN_ToolBarBuilder);
}
