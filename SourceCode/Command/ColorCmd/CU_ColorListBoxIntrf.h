#pragma once
// What the colour-move command needs of a colour list widget: the id of the colour shown at a row, so that
// a recorded move can be made again from rows. The GUI's colour list implements it.

#include "CM_ColorId.h"

class CU_ColorListBoxIntrf
{
public:
    virtual ~CU_ColorListBoxIntrf() = default;
    // The id of the colour at the row; the id -1 for a row past the end.
    virtual CM_ColorId_t GetColorID(int row) = 0;
};
