#pragma once
// One vector drawing written as a one-page PDF through the bound PDF-writing library (PDF_Framework). The
// page holds the scene's camera frame (SP_CameraFrame; without one, the 4:3 field of a new camera round the
// drawing's origin), which becomes the page's frame box, enlarged to take the whole drawing: every filled
// region is one filled path with its holes cut out, every visible line a stroked path, and text is written as
// its outlines. One object serves one export.

#include "SP_CameraFrame.h"

#include <QString>

class AS_DopeSheetId;
class CM_PaletteList;
class GR_VectorDrawingObj;
class PDFExportInternal;

class PDFExport
{
public:
    PDFExport();
    ~PDFExport();
    PDFExport(PDFExport const&) = delete;
    PDFExport& operator=(PDFExport const&) = delete;

    // The palettes and the scene whose styles resolve the drawing's colour ids; not owned.
    void setPaletteList(CM_PaletteList* list);
    void setSceneId(AS_DopeSheetId const& scene);
    // The camera frame the page's frame box shows; a new camera's (5000 by 3750 units) until set.
    void setCameraFrame(SP_CameraFrame const& frame);

    // Writes the drawing into the file at size inches for 5000 units, the width of a 12-field frame (12: the
    // frame of a new camera is 864 x 648 points).
    // False when the library is not bound, for a null drawing and when the file cannot be created.
    bool ExportZVG(GR_VectorDrawingObj* drawing, QString const& fileName, double size);

private:
    PDFExportInternal* m_internal;
};
