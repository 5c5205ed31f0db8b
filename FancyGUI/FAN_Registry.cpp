#include "FAN_AnimatedElement.h"
#include "FAN_Button.h"
#include "FAN_Containers.h"
#include "FAN_WidgetBuilder.h"

#include <memory>
#include <utility>
#include <vector>

void FAN_BuilderFactory::registerBuilders()
{
    // The built-in builders are made once and live as long as the program: registering them again (the
    // registry keeps the first builder of a name) hands out the same ones instead of leaking new copies.
    using BuiltIns = std::vector<std::pair<QString, std::unique_ptr<FAN_WidgetBuilder>>>;
    static const BuiltIns builtIns = []
    {
        BuiltIns made;
        auto const Add = [&made](QString const& name, std::unique_ptr<FAN_WidgetBuilder> builder)
        { made.emplace_back(name, std::move(builder)); };
        Add(FAN_Tr("frame"), std::make_unique<FAN_FrameBuilder>());
        Add(FAN_Tr("button"), std::make_unique<FAN_ButtonBuilder>());
        Add(FAN_Tr("buttongroup"), std::make_unique<FAN_ButtonGroupBuilder>());
        Add(FAN_Tr("image"), std::make_unique<FAN_ImageBuilder>());
        Add(FAN_Tr("text"), std::make_unique<FAN_TextBuilder>());
        Add(FAN_Tr("listview"), std::make_unique<FAN_ListViewBuilder>());
        Add(FAN_Tr("listbox"), std::make_unique<FAN_ListBoxBuilder>());
        Add(FAN_Tr("stack"), std::make_unique<FAN_StackBuilder>());
        Add(FAN_Tr("tabbar"), std::make_unique<FAN_TabbarBuilder>());
        Add(FAN_Tr("slider"), std::make_unique<FAN_SliderBuilder>());
        Add(FAN_Tr("toolbutton"), std::make_unique<FAN_ToolButtonBuilder>());
        Add(FAN_Tr("animatedElement"), std::make_unique<FAN_InterativeAnimatedElementBuilder>());
        Add(FAN_Tr("combobox"), std::make_unique<FAN_ComboBoxBuilder>());
        Add(FAN_Tr("lineedit"), std::make_unique<FAN_LineEditBuilder>());
        Add(FAN_Tr("tabwidget"), std::make_unique<FAN_TabWidgetBuilder>());
        Add(FAN_Tr("toolbar"), std::make_unique<FAN_ToolBarBuilder>());
        return made;
    }();
    for (auto const& [name, builder] : builtIns)
        registerBuilder(name, builder.get());
}
