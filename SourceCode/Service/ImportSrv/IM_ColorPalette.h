#pragma once
// The palette one import fills: every distinct imported colour value (CMYK or RGBA) becomes one palette
// colour, named by a running number; the named gradients of a file wait here until a shape uses them; and
// at the end the palette is announced to the palette list's observers and made undoable, or removed again
// when it stayed empty.

#include "CM_Color.h"
#include "CM_ColorId.h"
#include "CM_GradientData.h"
#include "CM_Rgba.h"
#include "CM_StylizedColor.h"
#include "GR_Matrix2x3.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <list>
#include <map>
#include <memory>

class BM_Bitmap;
class CM_Palette;
class CM_PaletteList;
class GR_Color;
class UT_ComplexCommand;
class UT_UndoRedoManager;

class IM_CMYK
{
public:
    IM_CMYK(unsigned char cyan, unsigned char magenta, unsigned char yellow, unsigned char black)
        : m_cyan(cyan), m_magenta(magenta), m_yellow(yellow), m_black(black)
    {
    }
    IM_CMYK(IM_CMYK const&) = default;
    IM_CMYK& operator=(IM_CMYK const&) = default;
    virtual ~IM_CMYK() = default;

    bool operator==(IM_CMYK const& other) const
    {
        return m_cyan == other.m_cyan && m_magenta == other.m_magenta && m_yellow == other.m_yellow &&
               m_black == other.m_black;
    }
    // Each channel is what is left of white after its ink and the black ink, never below 0; opaque.
    CM_Rgba CmykToRgba() const;

    unsigned char m_cyan;
    unsigned char m_magenta;
    unsigned char m_yellow;
    unsigned char m_black;
};

// One imported solid colour and the palette colour it became.
class IM_ColorContainer
{
public:
    IM_ColorContainer() = default;
    virtual ~IM_ColorContainer() = default;

    std::unique_ptr<IM_CMYK> m_cmyk; // null when the colour came as RGBA or from an existing palette
    std::unique_ptr<CM_Rgba> m_rgba;
    UT_SharedPtr<GR_Color> m_color;
    UT_String m_name;
};

// One named gradient of a file: its kind and its markers in file order.
class IM_GradientContainer
{
public:
    IM_GradientContainer() = default;
    virtual ~IM_GradientContainer();
    IM_GradientContainer(IM_GradientContainer const&) = delete;
    IM_GradientContainer& operator=(IM_GradientContainer const&) = delete;

    std::list<CM_GradientData*>::iterator m_cursor;
    CM_Color::enColorType m_colorType = CM_Color::eSolidColor;
    std::list<CM_GradientData*> m_markers; // owned
};

class IM_ColorPalette
{
public:
    // With a palette the object adopts it and copies its solid colours; without one it creates a new palette
    // whose name is made unique from `name` in the list.
    IM_ColorPalette(UT_String const& name, CM_PaletteList* paletteList, UT_UndoRedoManager* undoManager,
                    CM_Palette* palette);
    virtual ~IM_ColorPalette();
    IM_ColorPalette(IM_ColorPalette const&) = delete;
    IM_ColorPalette& operator=(IM_ColorPalette const&) = delete;

    bool InsertIntoMapAndPalette(UT_String const& name, IM_CMYK const* cmyk, CM_Rgba const* rgba);
    bool IsInMap(IM_CMYK const* cmyk);
    bool IsInMap(CM_Rgba const* rgba);
    UT_SharedPtr<GR_Color> GetSmartPtrFromMap(IM_CMYK const* cmyk);
    UT_SharedPtr<GR_Color> GetSmartPtrFromMap(CM_Rgba const* rgba);
    CM_StylizedColor InsertIntoPalette(CM_Rgba const& rgba, long long uniqueId, bool flag);
    // The texture takes the bitmap, also when no texture results.
    CM_StylizedColor InsertTextureIntoPalette(BM_Bitmap* bitmap);

    // Keeps at most the first 8 markers; a gradient stored before under the name is replaced, not deleted.
    void InsertIntoGradMap(UT_String const& name, IM_GradientContainer* container);
    bool IsGradientInMap(UT_String const& name) const;
    IM_GradientContainer* GetContainerFromMap(UT_String const& name) const;
    bool InsertGradientIntoPalette(GR_Matrix2x3 const& matrix, UT_String const& name,
                                   UT_SharedPtr<GR_Color>& colourOut);

    // Announces the palette once, when it holds a colour; true when it announced it now.
    bool UpdatePaletteList();
    void AddUndoCommand(UT_ComplexCommand* group);
    void DeletePalette();
    bool SetIsHidden(bool hidden);
    bool CopyPaletteToList();

    CM_Palette* GetPalette() const { return m_palette; }
    CM_ColorId_t GetLastColorId() const { return m_lastColorId; }
    std::list<IM_ColorContainer*> const& GetColorMap() const { return m_colorMap; }

private:
    UT_String NextName();
    CM_Color* AppendColor(UT_String const& name, CM_Color::enColorType type, long long uniqueId, bool flag,
                          std::list<CM_GradientData> const& markers, CM_StyleId* style);

    CM_ColorId_t m_lastColorId = CM_ColorId_t(0);
    UT_String m_name;
    std::list<IM_ColorContainer*> m_colorMap;
    std::list<IM_ColorContainer*>::iterator m_colorCursor;
    std::map<UT_String, IM_GradientContainer*> m_gradientMap;
    bool m_ownPalette = false;
    CM_Palette* m_palette = nullptr; // the list's
    CM_ColorId_t m_paletteId = CM_ColorId_t(-1);
    int m_nameCounter = 1;
    CM_PaletteList* m_paletteList;     // not owned
    UT_UndoRedoManager* m_undoManager; // not owned; may be null
    bool m_listed = false;
};
