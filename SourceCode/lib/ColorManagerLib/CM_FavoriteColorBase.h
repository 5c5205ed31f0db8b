#pragma once
// One favourite-colour pot as the undoable favourite-colour command sees it: the GUI's pot widget implements
// it, so that the command can recolour the pot without knowing any widget.

#include "CM_Rgba.h"
#include "UT_Point.h"

class CM_FavoriteColorBase
{
public:
    virtual ~CM_FavoriteColorBase() = default;

    virtual void InitColor(CM_Rgba const& colour) = 0;
    virtual CM_Rgba GetColor() const = 0;
    // The colour's place on the sampler's spectrum image; (-1, -1) when it was not picked there.
    virtual void SetColorPos(UT_Point const& position) = 0;
    virtual UT_Point GetColorPos() const = 0;
    // Makes the pot current, as a click on it does.
    virtual void Activated() = 0;
};
