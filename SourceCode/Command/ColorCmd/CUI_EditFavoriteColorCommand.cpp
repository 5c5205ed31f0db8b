#include "CUI_EditFavoriteColorCommand.h"

#include "CM_FavoriteColorBase.h"

CUI_EditFavoriteColorCommand::CUI_EditFavoriteColorCommand(CM_FavoriteColorBase* pot, CM_Rgba const& colour,
                                                           UT_Point const& position)
    : m_pot(pot), m_colour(colour), m_position(position)
{
}

UT_Command* CUI_EditFavoriteColorCommand::Execute()
{
    if (!m_pot)
        return nullptr;
    auto* inverse = new CUI_EditFavoriteColorCommand(m_pot, m_pot->GetColor(), m_pot->GetColorPos());
    m_pot->InitColor(m_colour);
    m_pot->SetColorPos(m_position);
    m_pot->Activated();
    return inverse;
}
