#pragma once
// The timeline's paste-special dialog for cells as the scene tools drive it: preset with the last choices,
// run, and read back when accepted. The timeline implements it; the scene views open it and hand it over.

#include "DD_DropMode.h"
#include "UT_Dialog.h"

class TL_PasteSpecialDlgIntr : public UT_Dialog
{
public:
    ~TL_PasteSpecialDlgIntr() override = default;
    virtual void SetDropMode(DD_DropMode const& mode) = 0;
    virtual DD_DropMode GetDropMode() const = 0;
};
