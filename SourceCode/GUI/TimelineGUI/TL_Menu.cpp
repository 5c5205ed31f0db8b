#include "TL_Menu.h"

#include "GUT_ActionTarget.h"

TL_MenuItem::~TL_MenuItem() = default;

TL_MenuSeparator const& TL_MenuSeparator::GetGlobalInstance()
{
    static TL_MenuSeparator const separator;
    return separator;
}

TL_CommandHandlerQT::TL_CommandHandlerQT()
{
    setObjectName(QStringLiteral("TimeLine"));
    GUT_ActionTargetList::RegisterTarget(this);
}

TL_CommandHandlerQT::~TL_CommandHandlerQT()
{
    GUT_ActionTargetList::UnregisterTarget(this);
}
