#pragma once
// The factory a drawing importer describes a file through: pages and layers of vector drawings, stroke styles
// and colours, Bezier paths and the strokes made of them. It edits real vector drawings through the
// drawing-editing facade and collects every finished drawing by page, tagged with a name, for the import run
// to place. One factory serves one file.

#include "GR_DrawingAccess.h"
#include "GR_StrokeData.h"
#include "SDK_Factories.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <list>
#include <memory>
#include <utility>
#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class CGraphicOps;
class GR_Color;
class PL_FileSpec;
class GR_VectorDrawingObj;
class UT_Progress;

class IM_DrawingFactoryImpl : public SDK_DrawingFactory
{
public:
    // A collected drawing's name, and whether it is a whole page (true) or one layer of one (false).
    struct SLayerInfo
    {
        UT_String name;
        bool wholeDrawing = true;
    };
    using PageList = std::vector<std::pair<SLayerInfo, GR_VectorDrawingObj*>>;

    // The model width importers scale their content to, and the step model coordinates are rounded to.
    static constexpr double kModelWidth = 2500.0;
    static constexpr double kRoundingQuantum = 1.0 / 1024.0;

    IM_DrawingFactoryImpl(bool multiLayer, UT_Progress* progress);
    ~IM_DrawingFactoryImpl();
    IM_DrawingFactoryImpl(IM_DrawingFactoryImpl const&) = delete;
    IM_DrawingFactoryImpl& operator=(IM_DrawingFactoryImpl const&) = delete;

    void BeginDrawing() override;
    void EndDrawing(char16_t const* name) override;
    bool MultiLayerEnabled() override { return m_multiLayer; }
    void BeginLayer() override;
    void EndLayer(char16_t const* name) override;
    void SetCurrentColor(StrokeSide side, SDK_ColorID const* color) override;
    void SetCurrentColor(StrokeSide side, SDK_GradientID const* gradient,
                         SDK_Matrix2x3 const& matrix) override;
    void SetCurrentColor(StrokeSide side, SDK_TextureID const* texture, SDK_Matrix2x3 const& matrix) override;
    void SetCurrentStrokeStyle(StrokeStyle style) override;
    void SetCurrentStrokeColor(SDK_ColorID const* color) override;
    void SetCurrentStrokeWidth(float width) override;
    SDK_StrokeID* AddStroke(SDK_LayerID* layer, int anchorCount, int const* anchors,
                            SDK_Point* points) override;
    SDK_StrokeID* copyStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) override;
    int getLayerType(SDK_LayerID* layer) override;
    void beginOperations() override;
    SDK_LayerID* createLayerAbove(int type) override;
    void endOperations() override;
    SDK_LayerID* getDrawingLayer(int index) override;
    int getNumLayer() override;
    SDK_StrokeID* getFirstStroke(SDK_LayerID* layer) override;
    SDK_StrokeID* getNextStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) override;
    SDK_ShaderID* createShaderWith(SDK_ColorID const* color) override;
    SDK_ShaderID* createShaderWith(SDK_GradientID const* gradient, SDK_Matrix2x3 const& matrix) override;
    SDK_ShaderID* createShaderWith(SDK_TextureID const* texture, SDK_Matrix2x3 const& matrix) override;
    SDK_ShaderID* createEraser() override;
    SDK_Framework* GetFramework() override;
    double GetModelWidth() override { return kModelWidth; }
    double GetRoundingQuantum() override { return kRoundingQuantum; }
    bool CancelImport() override;
    SDK_box getModelBox() override;
    void changeLineStyle(SDK_StrokeID* stroke, StrokeStyle style) override;
    void setShader(SDK_StrokeID* stroke, StrokeSide side, SDK_ShaderID* shader) override;
    SDK_ShaderID* getCurrentColor(StrokeSide side) override;
    void getStrokeData(SDK_StrokeID* stroke) override;
    SDK_StrokeID* InsertStroke(SDK_LayerID* layer) override;
    void setCurrentShader(StrokeSide side, SDK_ShaderID* shader) override;
    SDK_ShaderID* createClipShader() override;
    void clearStrokeData() override;
    void AppendPoint(SDK_Point const& point, bool onCurve) override;
    bool closePath() override;
    SDK_ShaderID* createShaderWith(CM_BaseColorObj const* color, GR_Matrix2x3 const& matrix) override;

    // The drawings collected, one list per page begun; the import run takes them and empties the lists.
    std::vector<PageList>& GetPageLists() { return m_pages; }
    int GetPageCount() const { return m_pageCount; }
    GR_StrokeData const& GetStrokeData() const { return m_strokeData; }
    GR_VectorDrawingObj* GetCurrentDrawing() const { return m_drawing.get(); }

    // The drawing import run: Illustrator and PDF files go to the built-in Illustrator importer, every other
    // file to the plug-in registered for its extension; what they make becomes exposed cells at the
    // position. The report text is appended to `report`; true when at least one file was imported.
    static bool ImportDrawingsFromList(AS_CellIterator const& position, std::vector<PL_FileSpec> const& files,
                                       CAnimationSetObj* project, UT_String& report, bool keepLayers,
                                       UT_Progress* progress);
    // Whole pages fill consecutive frames of the current level; kept layers become vector levels named after
    // it. The position ends after the last page. The cells take the drawings; the lists are emptied.
    static void InsertDrawings(CAnimationSetObj* project, AS_CellIterator& position,
                               std::vector<PageList>& pages);
    // A new cell at the position holding the drawing, which the cell then owns; undo removes the drawing,
    // then the cell.
    static void InsertDrawingIntoCell(CAnimationSetObj* project, AS_CellIterator& position,
                                      GR_VectorDrawingObj* drawing,
                                      UT_String const& label = UT_String("Import Drawing"));
    static bool AddVectorLevel(CAnimationSetObj* project, AS_CellIterator& position, UT_String const& name,
                               bool first);

private:
    void AttachPalettes();
    void NewDrawing();
    void End(char16_t const* name, bool wholeDrawing);
    SDK_ShaderID* Keep(UT_SharedPtr<GR_Color> const& shader);
    SDK_ShaderID* BuiltInShader(int colourId);

    std::unique_ptr<CGraphicOps> m_ops;
    GR_DrawingAccess m_access;
    std::unique_ptr<GR_VectorDrawingObj> m_drawing;
    GR_StrokeData m_strokeData;
    UT_Progress* m_progress; // not owned; may be null
    std::vector<PageList> m_pages;
    int m_pageCount = 0;
    bool m_multiLayer;
    std::list<UT_SharedPtr<GR_Color>> m_shaders;
};
