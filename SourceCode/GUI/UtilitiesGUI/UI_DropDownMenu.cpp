#include "UI_DropDownMenu.h"

#include "GUT_ActionTarget.h"

#include <QCursor>

UI_DropDownMenu::UI_DropDownMenu(QWidget* parent, QString const& name) : QMenu(parent)
{
    GUT_ActionTargetList::UnregisterTarget(this);
    setObjectName(name);
    GUT_ActionTargetList::RegisterTarget(this);
}

UI_DropDownMenu::~UI_DropDownMenu()
{
    GUT_ActionTargetList::UnregisterTarget(this);
}

void UI_DropDownMenu::SetHandler(GUT_DropDownButtonHandler::eDropDownType kind,
                                 GUT_DropDownButtonHandler* handler)
{
    if (handler)
        handler->ConnectToDropDownMenu(kind, this);
}

void UI_DropDownMenu::OnDropDown()
{
    popup(QCursor::pos());
}
