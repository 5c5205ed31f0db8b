#pragma once
// The converters of an SWF import's characters: a shape becomes one vector drawing with one layer per
// sub-shape and one stroke per path, a JPEG bitmap character the bitmap of a texture colour; a map keeps the
// drawing each character became, so that a character shown in many frames is converted once.

#include "AS_LevelIds.h"
#include "CM_ColorId.h"
#include "GR_Point2d.h"
#include "UT_String.h"
#include "VS_Matrix.h"

#include <map>
#include <set>

class BM_Bitmap;
class CM_Texture;
class FL_FlashImportPalette;
class GR_DrawingObj;
class GR_VectorDrawingObj;
class flaCharacter;
class flaCharacterBase;
class flaGeometry;
class flaMovie;
class flaSubGeometry;
struct flaPoint;

class FL_GeometryToDrawing : public std::map<flaCharacterBase const*, DopeSheetDrawingId>
{
public:
    // The drawing recorded for the character, or -1.
    DopeSheetDrawingId Find(flaCharacterBase const* character) const;
    // A character already recorded keeps its first drawing.
    void Add(flaCharacterBase const* character, DopeSheetDrawingId const& drawing);
};

class FL_FlashImportCharacter
{
public:
    // A new vector drawing owned by the caller, never null.
    static GR_DrawingObj* CreateDrawing(flaGeometry const& shape, FL_FlashImportPalette& palette,
                                        VS_Matrix const& matrix);
    // With swfSides the fills take the sides the SWF format gives them (fill style 0 to the left of the
    // edge as the movie is shown, fill style 1 to the right); without, the sides our exporter of vector
    // layers gives them (fill style 0 on the drawing's first side, the one to the right).
    static void BuildLayer(GR_VectorDrawingObj* drawing, flaSubGeometry const& part,
                           FL_FlashImportPalette& palette, VS_Matrix const& matrix, bool swfSides = false);
    // Whether the shape's closed outlines that carry one fill have it on the side the SWF format means as
    // their inside (as other writers, and our bitmap export, write them) rather than on the other one (as
    // our export of vector layers writes them). Outlines are weighed by their area; a shape without any
    // such outline answers false.
    static bool FillsOnSwfSides(flaGeometry const& shape);
    static GR_Point2d ConvertPoint(flaPoint const& point, VS_Matrix const& matrix);
};

class FL_FlashImportBitmap
{
public:
    // A new texture colour of one style (the palette's), which tiles; null when the bitmap cannot be
    // imported.
    static CM_Texture* ImportBitmap(flaMovie const& movie, unsigned int bitmapId, UT_String const& name,
                                    CM_StyleId const& style);
    // The same keeping the colour id; it tiles when asked (a fill that repeats its bitmap).
    static CM_Texture* ImportBitmap(flaMovie const& movie, unsigned int bitmapId, UT_String const& name,
                                    long long colourId, CM_StyleId const& style, bool tile = false);
    // The decoded JPEG character with its alpha plane, colours un-premultiplied; null when there is none or
    // it does not decode. The caller owns it.
    static BM_Bitmap* ImportJpeg(flaMovie const& movie, unsigned int bitmapId);
    // Lossless bitmaps are listed as unsupported and never imported.
    static CM_Texture* ImportLossless(flaMovie const&, unsigned int, UT_String const&) { return nullptr; }
    static CM_Texture* ImportLossless2(flaMovie const&, unsigned int, UT_String const&) { return nullptr; }
    // One pixel of a premultiplied image (three colour bytes, then alpha) made straight: the hue is kept,
    // the brightest channel at most 255.
    static void Unpremultiply(unsigned char* pixel);
};

// The characters the drawing side imports: every character any frame of the movie places.
class FL_DrawingCharacterType
{
public:
    FL_DrawingCharacterType(flaMovie const& movie, FL_FlashImportPalette& palette, VS_Matrix const& matrix);
    bool CanImport(flaCharacter const* character) const;
    GR_DrawingObj* CreateDrawing(flaGeometry const& shape);
    FL_FlashImportPalette& GetPalette() const { return m_palette; }

private:
    std::set<flaCharacter const*> m_characters;
    FL_FlashImportPalette& m_palette;
    VS_Matrix m_matrix;
};
