#pragma once
// One vector drawing written as a one-page PDF through the bound PDF-writing library (PDF_Framework). The
// page holds the scene's camera frame (the 4:3 field round the drawing's origin, which becomes the page's
// frame box) enlarged to take the whole drawing: every filled region is one filled path with its holes cut
// out, every visible line a stroked path, and text is written as its outlines. One object serves one export.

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

    // Writes the drawing into the file with a camera frame of size inches across (12: 864 x 648 points).
    // False when the library is not bound, for a null drawing and when the file cannot be created.
    bool ExportZVG(GR_VectorDrawingObj* drawing, QString const& fileName, double size);

private:
    PDFExportInternal* m_internal;
};
