#pragma once
// What observers of a palette list are told: the kind of change, the palette and colour it concerns, and for
// a dragged colour its row in the colour list.

#include "CM_ColorId.h"

struct CM_PaletteListData
{
    enum PaletteListNotif_t
    {
        eColorDragged = 0,
        eColorRenamed = 1,
        eColorEdited = 2,
        eColorRemoved = 3,
        eCorrectionRemoved = 4,
        ePaletteRenamed = 5,
        eStyleAdded = 6,
        // A colour was added, or the palettes were updated as a whole.
        eColorAdded = 7,
        ePaletteAdded = 8,
        // The colour lists are about to change (before a palette goes, before a style is added).
        ePalettesReset = 9,
        ePaletteRemoved = 10,
        eStyleRenamed = 11,
        eStyleRemoved = 12,
        ePaletteStyleChanged = 13,
        ePaletteTinted = 14
    };

    CM_PaletteListData(PaletteListNotif_t kind, CM_ColorId_t const& paletteId)
        : m_kind(kind), m_colorId(0), m_paletteId(paletteId)
    {
    }
    CM_PaletteListData(int index, int kind, CM_ColorId_t const& colourId, CM_ColorId_t const& paletteId)
        : m_index(index), m_kind(kind), m_colorId(colourId), m_paletteId(paletteId)
    {
    }

    // The colour list row of a dragged colour (kind 0); 0 otherwise.
    int m_index = 0;
    int m_kind;
    CM_ColorId_t m_colorId;
    CM_ColorId_t m_paletteId;
};

class CM_PaletteListObserverInterface
{
public:
    virtual ~CM_PaletteListObserverInterface() = default;
    virtual void OnUpdatePaletteList(CM_PaletteListData const& data) = 0;
};
