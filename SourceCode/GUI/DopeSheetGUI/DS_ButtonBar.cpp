#include "DS_ButtonBar.h"

#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "RM_IconResource.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>

namespace
{

char const* const kActions[] = {
    "addVectorElement",     "addImageElement", "addSoundElement",  "addMediaElement",
    "addNoteVectorElement", nullptr,           "dopesheetShowBmp", "toggleSLT",
    "toggleElementList"};

// How much an icon fades to white when disabled.
constexpr unsigned int kIconFade = 50;

} // namespace

char const* const* DS_ButtonBar::RegistryActions(int& count)
{
    count = static_cast<int>(std::size(kActions));
    return kActions;
}

DS_ButtonBar::DS_ButtonBar(QMainWindow* window, UI_Accelerators const* registry)
    : GUT_ToolBar(QCoreApplication::translate("DS_ButtonBar", "Toolbar"), window, nullptr, false,
                  "xsheet_toolbar"),
      m_window(window)
{
    if (!registry)
        registry = UI_DialogController::ActionRegistry();
    for (char const* name : kActions)
    {
        if (!name)
        {
            addSeparator();
            continue;
        }
        if (GUT_Action* const action = registry ? registry->GetAction(QString::fromLatin1(name)) : nullptr)
            action->addTo(this, false);
    }
    struct Own
    {
        char const* icon;
        char const* text;
        char const* name;
        char const* slot;
    };
    for (Own const& own : {Own{"icons/DopeSheetLib/scene_list.png", "Scene List", "dopeSheetShowSceneList",
                               SLOT(OnShowSceneList())},
                           Own{"icons/DopeSheetLib/menu_button.png", "Show Contextual Menu",
                               "dopeSheetShowContextMenu", SLOT(OnShowContextMenu())}})
    {
        auto* const action =
            new QAction(RM_IconResource::RM_LoadFadeWhiteIconSet(UT_String(own.icon), kIconFade),
                        QCoreApplication::translate("DS_ButtonBar", own.text), this);
        action->setObjectName(QString::fromLatin1(own.name));
        addAction(action);
        if (window)
            connect(action, SIGNAL(triggered()), window, own.slot);
    }
}

void DS_ButtonBar::UpdateShowToolBar(GUT_CmdUI* ui)
{
    if (!ui || !m_window)
        return;
    QWidget* const central = m_window->centralWidget();
    QWidget* const parent = m_window->parentWidget();
    ui->SetEnabled(central && central->isVisible() && (!parent || !parent->isHidden()));
    ui->SetCheck(isVisible(), true);
}
