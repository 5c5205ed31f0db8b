#pragma once
// The Illustrator (5 to 8) and FreeHand importer: recognises a file by its header comments, reads its page
// body with the Illustrator/PostScript reader, collects the paths with their colours, line widths, groups and
// gradients, makes one palette for the files' colours, and places each file's drawing in a new cell, one
// frame after the other. A file that is PDF goes to the drawing-importer plug-in registered for it.

#include "AS_CellIterator.h"
#include "GR_BezierPath2d.h"
#include "GR_LineStyle.h"
#include "GR_Point2d.h"
#include "GR_Vector2d.h"
#include "IM_ColorPalette.h"
#include "PL_FileSpec.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CAnimationSetObj;
class CM_PaletteList;
class GR_Color;
class GR_DrawingObj;
class GR_StrokeData;
class IM_FileToken;
class UT_Progress;
class UT_UndoRedoManager;

class IM_IllustratorAi
{
public:
    enum eFileType : int
    {
        eNotRecognised = 0,
        eIllustrator = 1,
        eFreeHand = 2
    };
    enum eColorStyle : int
    {
        eStrokeColor = 1,
        eFillColor = 2
    };

    // One finished path: its stroke, whether it belongs to a compound group, and the invisible stroke that
    // closes an open path (null when the path ends where it starts).
    struct PathRecord
    {
        GR_StrokeData* strokeData = nullptr;
        bool compound = false;
        GR_StrokeData* closingStroke = nullptr;
    };

    // The importer whose Import runs (null outside), reached by the reader's actions.
    static IM_IllustratorAi* g_pIMAiObj;
    // The line end of the file being read: '\n', or '\r' for a file without any line feed.
    static char g_cEOLtoken;

    IM_IllustratorAi(AS_CellIterator const& position, std::vector<PL_FileSpec> const& files,
                     CAnimationSetObj* project);
    virtual ~IM_IllustratorAi();
    IM_IllustratorAi(IM_IllustratorAi const&) = delete;
    IM_IllustratorAi& operator=(IM_IllustratorAi const&) = delete;

    bool IsReady() const { return m_ready; }
    // Imports every file of the list; the number of files imported.
    int Import(bool useUndoMark, UT_Progress* progress, bool keepLayers);

    bool ReadHeaderTokens(eFileType& type);
    bool IsPdfFile();

    // What the reader's actions hand over.
    void SetColor(eColorStyle style, IM_CMYK const* cmyk, CM_Rgba const* rgba);
    void SetColor(eColorStyle style, CM_Rgba const* rgba);
    void SetStrokeColor(UT_SharedPtr<GR_Color> colour);
    void InsertPointIntoPath(double x, double y, bool onCurve);
    void RepeatPointOnPath(bool onCurve);
    void AddCurveToList(bool fill, bool);
    void ProcessGradient(std::string name, float x0, float y0, float angle, float length,
                         GR_Vector2d const& ab, GR_Vector2d const& cd, GR_Point2d const& t);
    GR_BezierPath2d& GetCurrentPath() { return m_currentPath; }
    GR_LineStyle& GetCurrentLineStyle() { return m_lineStyle; }
    void SetCompound(bool compound) { m_compound = compound; }
    void AddErrorMsg(UT_String const& text);

    bool ExtractGradientInfo(UT_String name);
    static int GetColorStyleFromString(std::string const& line);

    GR_DrawingObj* InsertIntoDrawing(AS_CellIterator& position);
    void InsertIntoCell(AS_CellIterator& position);
    void cleanUp();

    // For the tests and the fuzz harness: what the reader collected from one page body.
    int ParseBody(FILE* stream, long long bodyBytes);
    void SetCurrentFile(PL_FileSpec const& file) { m_currentFile = file; }
    std::list<PathRecord> const& GetPathRecords() const { return m_records; }
    UT_SharedPtr<GR_Color> const& GetCurrentFillColor() const { return m_fillColor; }
    bool GetCompound() const { return m_compound; }
    IM_ColorPalette* GetColorPalette() const { return m_palette.get(); }
    std::vector<UT_String> const& GetMessages() const { return m_messages; }
    AS_CellIterator const& GetPosition() const { return m_position; }

private:
    void Warn(char const* format);
    bool ReadFile(eFileType type);
    bool ImportPdf(UT_Progress* progress, bool keepLayers, int& count);

    GR_LineStyle m_lineStyle;
    UT_UndoRedoManager* m_undoManager = nullptr; // not owned
    std::unique_ptr<IM_ColorPalette> m_palette;
    UT_SharedPtr<GR_Color> m_fillColor;
    bool m_compound = false;
    double m_originX = 308.5;
    double m_originY = 394.5;
    std::list<PathRecord> m_records;
    GR_BezierPath2d m_currentPath;
    float m_maxVersion = 8.0f;
    float m_minVersion = 5.0f;
    std::vector<PL_FileSpec> m_files;
    GR_Vector2d m_scale{4.8, 4.8};
    UT_String m_undoLabel;
    AS_CellIterator m_position;
    bool m_ready = true;
    std::vector<UT_String> m_messages;
    PL_FileSpec m_currentFile;
    CAnimationSetObj* m_project = nullptr;   // not owned
    CM_PaletteList* m_paletteList = nullptr; // not owned
    FILE* m_openFile = nullptr;
    std::unique_ptr<IM_FileToken> m_tokenReader;
};
