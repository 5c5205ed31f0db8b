#pragma once
// The colours of an imported movie: every fill and line style of its shapes becomes a palette colour of the
// scene, and the strokes built from the shapes carry colour objects naming those colours. A movie this
// program exported names the project colours it came from (the private palette tag): those are reused when
// the scene still has them, or recreated with their ids and names in palettes of their recorded names. Any
// other style becomes a colour of one palette named after the import; equal styles share one colour.

#include "AS_DopeSheetId.h"
#include "CM_Color.h"
#include "CM_ColorId.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"
#include "flaGeometry.h"
#include "flaPalette.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CM_BaseColorObj;
class CM_Palette;
class CM_PaletteList;
class GR_Color;
class VS_Matrix;
class flaMovie;

class FL_FlashImportPalette
{
public:
    // The colours made for styles without private information, by equal style.
    class MainColorMap : public std::map<flaColor, CM_BaseColorObj*, flaColor::LessIgnoreMatrix>
    {
    public:
        CM_BaseColorObj* Find(flaColor const& style) const;
    };

    // Palette of the private information, or null for the import's own; and whether it existed before.
    using PaletteMap = std::map<flaPalette::Palette const*, std::pair<CM_Palette*, bool>>;

    // Makes the palette colours of one shape's styles.
    class ColorAdder
    {
    public:
        explicit ColorAdder(FL_FlashImportPalette& owner) : m_owner(owner) {}
        template <class Range> void AddSome(Range const& styles)
        {
            for (auto const& style : styles)
                AddOne(style.get());
        }
        void AddOne(flaColor const* style);
        CM_Color* NewCM_Colour(flaPalette::ColourInfo const* info, CM_Color::enColorType type);
        CM_Color* GetOneGradient(flaColor const* style, flaPalette::ColourInfo const* info,
                                 CM_Color::enColorType type);
        std::pair<CM_Palette*, bool> GetPalette(flaPalette::ColourInfo const* info);
        UT_String GetNextName();

    private:
        FL_FlashImportPalette& m_owner;
    };

    FL_FlashImportPalette(flaMovie const& movie, CM_PaletteList& palettes, UT_String const& name,
                          AS_DopeSheetId const& scene);
    FL_FlashImportPalette(FL_FlashImportPalette const&) = delete;
    FL_FlashImportPalette& operator=(FL_FlashImportPalette const&) = delete;
    ~FL_FlashImportPalette();

    void ImportShape(flaGeometry const& shape);
    // Null for a null style or a style no palette colour was made or found for. Without a matrix the colour
    // object has no placement.
    UT_SharedPtr<GR_Color> ConvertColor(flaColor const* style, VS_Matrix const* matrix);
    void ClearTemporaryMap() { m_temporary.clear(); }
    // Removes palettes that received no colour and reports the palettes made and the colours added to
    // palettes that existed before.
    void FinalizeImport(std::vector<CM_ColorId_t>& createdPalettes, std::vector<CM_ColorId_t>& addedColours);

    CM_PaletteList& GetPaletteList() const { return *m_palettes; }
    AS_DopeSheetId const& GetSceneId() const { return m_scene; }
    flaMovie const& GetMovie() const { return m_movie; }

private:
    friend class ColorAdder;

    std::unique_ptr<MainColorMap> m_main;
    std::map<flaColor const*, UT_SharedPtr<GR_Color>> m_temporary;
    CM_PaletteList* m_palettes;
    AS_DopeSheetId m_scene;
    PaletteMap m_paletteMap;
    std::vector<CM_ColorId_t> m_added;
    flaMovie const& m_movie;
    UT_String m_name;
    int m_counter = 0;
};
