#pragma once
// Gives a favourite-colour pot a colour and a spectrum position, and makes it current.

#include "CM_Rgba.h"
#include "UT_Command.h"
#include "UT_Point.h"

class CM_FavoriteColorBase;

class CUI_EditFavoriteColorCommand : public UT_Command
{
public:
    // The pot is not owned; it outlives the undo history that holds the command.
    CUI_EditFavoriteColorCommand(CM_FavoriteColorBase* pot, CM_Rgba const& colour, UT_Point const& position);

    // Records the pot's present colour and position in the inverse, then gives the pot the colour and the
    // position and activates it. Tells no palette list. Null without a pot.
    UT_Command* Execute() override;

private:
    CM_FavoriteColorBase* m_pot;
    CM_Rgba m_colour;
    UT_Point m_position;
};
