#pragma once
// Bitmaps of a Flash export: each distinct bitmap becomes one DefineBitsJPEG2 (opaque) or DefineBitsJPEG3
// (with a zlib-compressed alpha plane) record, each distinct bitmap drawing one shape filled with a clipped
// bitmap fill of it, placed wherever the drawing is exposed. Records and shapes are made once per export.

#include "UT_String.h"
#include "VS_Matrix.h"

#include <map>

class AS_DopeSheetDrawingObj;
class AS_DrawingLevelObj;
class BM_Bitmap;
class FL_SizeReporter;
class GR_BitmapDrawingObj;
class flaColor;
class flaColorXForm;
class flaFrame;
class flaGeometry;
class flaMatrix;
class flaMovie;
class flaStroke;

class FL_ExportBitmap
{
public:
    FL_ExportBitmap(flaMovie& movie, unsigned int jpegQuality, VS_Matrix const& fieldMatrix,
                    FL_SizeReporter& reporter);
    FL_ExportBitmap(FL_ExportBitmap const&) = delete;
    FL_ExportBitmap& operator=(FL_ExportBitmap const&) = delete;
    ~FL_ExportBitmap();

    // The character id of the bitmap's record, made on first use and charged to costCode; -1 when it
    // cannot be made.
    int AddBitmapToMovie(BM_Bitmap const& bitmap, unsigned int costCode);
    // Places the shape of the bitmap drawing exposed at frameIndex; true (nothing placed) for a cell that
    // shows no bitmap drawing.
    bool ExportLevel(flaFrame& frame, unsigned int frameIndex, flaMatrix* placement,
                     AS_DrawingLevelObj& level, unsigned int costCode, int depth, flaColorXForm const& colour,
                     int clipCount);
    bool ExportBitmap(flaFrame& frame, int depth, UT_String const& name, AS_DopeSheetDrawingObj* drawing,
                      flaMatrix* placement, unsigned int costCode, flaColorXForm const& colour,
                      int clipCount);
    bool ExportStroke(flaGeometry& shape, AS_DopeSheetDrawingObj const* drawing,
                      GR_BitmapDrawingObj const& bitmapDrawing, unsigned int costCode);
    static void AddPoint(flaStroke& stroke, double x, double y, VS_Matrix const& matrix);

private:
    std::map<BM_Bitmap const*, int> m_bitmaps;
    std::map<AS_DopeSheetDrawingObj const*, flaGeometry*> m_shapes;
    std::map<AS_DopeSheetDrawingObj const*, flaColor*> m_fills;
    flaMovie& m_movie;
    unsigned int m_jpegQuality;
    VS_Matrix m_fieldMatrix;
    FL_SizeReporter& m_reporter;
};
