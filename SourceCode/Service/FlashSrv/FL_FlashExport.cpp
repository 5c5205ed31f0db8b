#include "FL_FlashExport.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "FL_ExportBitmap.h"
#include "FL_ExportDrawing.h"
#include "FL_ExportMedia.h"
#include "FL_ExportSound.h"
#include "FX_Effects.h"
#include "GR_DeformEngine.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_Matrix2x3.h"
#include "GR_VectorDrawingObj.h"
#include "PL_FileSpec.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "flaActionRecord.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaMovie.h"

#include <QObject>

#include <cmath>
#include <new>

namespace
{
// Field coordinates (y up, 5000 across) to the movie's normalised ones (x from 0 to 1, y down).
VS_Matrix FieldMatrix(double aspect)
{
    double const field = UT_COORDINATE_24_FIELD_SIZE;
    return VS_Matrix::CreateScale(
               VS_Vector(static_cast<float>(1.0 / field), static_cast<float>(-1.0 / field), 1.0f)) *
           VS_Matrix::CreateTranslate(VS_Vector(0.5f, static_cast<float>(0.5 / aspect), 0.0f));
}

int TypeOf(AS_DopeSheetLevelObj const* level)
{
    return level ? static_cast<int>(level->GetLevelType().GetType()) : -1;
}

// The vector drawing a drawing level shows at a frame, or null.
GR_VectorDrawingObj const* VectorDrawingAt(AS_DopeSheetLevelObj* level, int frame)
{
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    AS_DopeSheetDrawingObj* const drawing = drawingLevel ? drawingLevel->GetDrawing(frame) : nullptr;
    return drawing ? dynamic_cast<GR_VectorDrawingObj const*>(drawing->GetDrawingObj()) : nullptr;
}

// A bone deformation as part of a shape's cache key: a drawing bent the same way is written once.
class DeformKey : public FL_ExportDrawingKey::Internal
{
public:
    explicit DeformKey(GR_Deform::Deformation const& deformation) : m_deformation(deformation) {}
    FL_ExportDrawingKey::KeyType type() const override { return Type(); }
    bool operator<(Internal const& other) const override
    {
        return m_deformation < static_cast<DeformKey const&>(other).m_deformation;
    }
    Internal* clone() const override { return new DeformKey(*this); }

private:
    static FL_ExportDrawingKey::KeyType Type()
    {
        static FL_ExportDrawingKey::KeyType const type = NewType();
        return type;
    }

    GR_Deform::Deformation m_deformation;
};

// A drawing bent by bones, for the drawing export: the same engine and conversion the frame renderer bends
// drawings with, its flattened points moved by the posed bones and written as the strokes' paths.
class FlashDrawingInterface : public FL_ExportDrawingInterface
{
public:
    FlashDrawingInterface(CGraphicOps const& context, FL_Info::Deformation const& deformation)
        : m_deformation(deformation), m_context(context)
    {
        m_context.m_deformation = &m_deformation;
        // The bones as seen from the drawing's own model space.
        GR_DrawingObjDecoratorFactory::convertDeformationReferential(m_context, &m_deformation, m_converted);
    }

    bool initWithDrawing(GR_VectorDrawingObj* drawing, GR_Matrix2x3& m) override
    {
        m_prepared.reset();
        m_paths.clear();
        m_engine.init(m_converted.getRestingNetwork(), m_settings, &m_context);
        // Without influence the drawing is written as it is.
        if (m_engine.deformersHaveNoInfluence())
            return true;
        if (!drawing)
            return false;
        auto prepared = std::make_unique<GR_VectorDrawingObj>();
        GR_Deform::Engine::StrokePointMap points;
        double widest = 0.0;
        if (!m_engine.prepareForDrawing(drawing, prepared.get(), 2.0, points, widest))
            return false;
        GR_Deform::ReferenceFrameNetwork const& posed = m_converted.getPosedNetwork();
        for (auto const& [stroke, flattened] : points)
        {
            GR_BezierPath2d path;
            for (GR_Point2d const& p : flattened)
                path.Append(m.Transform(GR_Deform::Engine::computeDeformedPoint(
                                p, m_engine.computePointInfo(p), posed)),
                            true);
            m_paths[stroke] = path;
        }
        m_prepared = std::move(prepared);
        return true;
    }

    void getTransformedStroke(GR_VectorStroke* stroke, GR_BezierPath2d& path) override
    {
        auto const found = m_paths.find(stroke);
        if (found != m_paths.end() && found->second.GetNumPointsOnCurve() > 0)
            path = found->second;
    }

    FL_ExportDrawingKey::Internal* buildKey() const override { return new DeformKey(m_converted); }
    GR_VectorDrawingObj* getSoftRenderVectorDrawing() override { return m_prepared.get(); }

private:
    FL_Info::Deformation m_deformation;
    CGraphicOps m_context;
    GR_Deform::Deformation m_converted;
    GR_Deform::Settings m_settings{4};
    GR_Deform::Engine m_engine;
    std::map<GR_VectorStroke const*, GR_BezierPath2d> m_paths;
    std::unique_ptr<GR_VectorDrawingObj> m_prepared;
};

void AddEdges(flaDefineShape& shape)
{
    struct Edge
    {
        float dx;
        float dy;
        bool vertical;
    };
    for (Edge const e : {Edge{-200, 0, false}, Edge{0, -8, true}, Edge{200, 0, false}, Edge{0, 8, true}})
    {
        flaLine* line = shape.AddLine();
        line->SetHasY(e.vertical);
        line->SetPoint(e.dx, e.dy);
    }
}
} // namespace

FL_FlashExport::FL_FlashExport(bool scenePlanning, unsigned int frameRate, unsigned int width,
                               unsigned int height, bool protect, bool mediaAsSprites,
                               bool paletteInformation, unsigned int jpegQuality, bool compress,
                               bool preloader, CM_PaletteList const& palettes, AS_DopeSheetId const& sceneId,
                               VL_DrawingView const* view, UT_Progress* progress)
    : m_reporter(std::make_unique<FL_SizeReporter>(*this)), m_movie(std::make_unique<flaMovie>()),
      m_width(width), m_height(height),
      m_aspect(height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f),
      m_mediaAsSprites(mediaAsSprites), m_compress(compress), m_preloader(preloader), m_progress(progress),
      m_scenePlanning(scenePlanning), m_renderData(std::make_unique<AS_DopeSheetRenderData>()),
      m_palettes(&palettes), m_sceneId(sceneId)
{
    m_renderData->m_paletteList = const_cast<CM_PaletteList*>(&palettes);
    m_renderData->m_sceneId = sceneId;
    if (view)
        m_view = *view;
    m_view.SetAspectRatio(1.0);
    m_view.SetTargetAspectRatio(1.0);

    m_movie->SetFrameSize(static_cast<int>(width), static_cast<int>(height));
    m_movie->SetFrameRate(static_cast<int>(frameRate));
    m_movie->m_protected = protect;
    m_movie->m_preloader = preloader;
    m_movie->m_privateDataOn = paletteInformation;

    m_bitmaps = std::make_unique<FL_ExportBitmap>(*m_movie, jpegQuality, FieldMatrix(m_aspect), *m_reporter);
    m_drawings = std::make_unique<FL_ExportDrawing>(*m_movie, *m_bitmaps, palettes, FieldMatrix(m_aspect),
                                                    *m_reporter, sceneId);
    m_sounds = std::make_unique<FL_ExportSound>(*this, *m_movie, *m_reporter);
    m_media = std::make_unique<FL_ExportMedia>(*this, *m_reporter);
    // The preloader's two frames come first: the scenes start after them, so that none of their frames is
    // written as a preloader record only.
    m_frameOffset = PreloaderFrames();
}

FL_FlashExport::~FL_FlashExport() = default;

void FL_FlashExport::ExportPreloader()
{
    m_movie->CreateFrameUpTo(2);
    flaFrame& first = *m_movie->GetFrame(0);

    auto* background = new flaActionSetBackgroundColor;
    background->SetColor(255, 255, 255, 255);
    first.PlaceNewActionInFrame(background);

    auto* script = new flaActionDoAction;
    flaDictionaryEntryList const pool{"LOADED",        "getBytesLoaded", "TOTAL", "getBytesTotal", "PERCENT",
                                      "percentLoaded", "Loading ",       "Math",  "round",         "%",
                                      "loaderBar",     "_width"};
    script->DeclareDictionary(&pool);
    auto push = [script](std::initializer_list<flaPushDataRecord> entries)
    {
        auto* record = new flaActionPushData;
        for (flaPushDataRecord const& entry : entries)
        {
            if (entry.type == 8)
                record->LookUp(entry.integer);
            else if (entry.type == 6)
                record->PushDouble(entry.number);
            else
                record->PushInteger(entry.integer);
        }
        script->AddActionRecord(record);
    };
    auto const pooled = [](int index) { return flaPushDataRecord{8, index, 0.0}; };
    auto const number = [](double value) { return flaPushDataRecord{6, 0, value}; };
    auto const integer = [](int value) { return flaPushDataRecord{7, value, 0.0}; };
    // LOADED = getBytesLoaded(); TOTAL = getBytesTotal(); PERCENT = LOADED / TOTAL;
    push({pooled(0), number(0), pooled(1)});
    script->CallFunction();
    script->SetVariable();
    push({pooled(2), number(0), pooled(3)});
    script->CallFunction();
    script->SetVariable();
    push({pooled(4), pooled(0)});
    script->GetVariable();
    push({pooled(2)});
    script->GetVariable();
    script->Divide();
    script->SetVariable();
    // percentLoaded = "Loading " + Math.round(PERCENT * 100) + "%";
    push({pooled(5), pooled(6), pooled(4)});
    script->GetVariable();
    push({integer(100)});
    script->Multiply();
    push({integer(1), pooled(7)});
    script->GetVariable();
    push({pooled(8)});
    script->CallMethod();
    script->TypedAdd();
    push({pooled(9)});
    script->TypedAdd();
    script->SetVariable();
    // loaderBar._width = PERCENT * 200;
    push({pooled(10)});
    script->GetVariable();
    push({pooled(11), pooled(4)});
    script->GetVariable();
    push({integer(200)});
    script->Multiply();
    script->SetAttribute();
    // When everything is loaded, on to the movie.
    push({pooled(0)});
    script->GetVariable();
    push({pooled(2)});
    script->GetVariable();
    script->TypedEquals();
    script->Not();
    script->BranchIfTrue(6);
    script->GoToFrame(2);
    script->Play();
    script->End();
    first.PlaceNewActionInFrame(script);

    auto* bar = new flaDefineShape(m_movie->GetNewCharacterId());
    bar->GetBoundingBox().SetBounds(0, 200, -4, 4);
    bar->AddFillStyle(0)->SetColor(204, 204, 204);
    bar->SetHasAltFillStyle(true);
    bar->SetHasMove(true);
    bar->SetMovePoint(200, 4);
    AddEdges(*bar);
    int const barId = bar->GetId();
    first.PlaceNewActionInFrame(bar);

    auto* clip = new flaDefineMovieClip;
    clip->SetId(m_movie->GetNewCharacterId());
    clip->SetFrameCount(1);
    auto* barPlacement = new flaActionPlaceObject2;
    barPlacement->SetHasId(true);
    barPlacement->SetId(barId);
    barPlacement->SetLayer(1);
    clip->AddActionRecord(barPlacement);
    clip->AddActionRecord(new flaActionShowFrame);
    int const clipId = clip->GetId();
    first.PlaceNewActionInFrame(clip);

    auto* clipPlacement = new flaActionPlaceObject2;
    clipPlacement->SetHasId(true);
    clipPlacement->SetId(clipId);
    clipPlacement->SetLayer(1);
    clipPlacement->SetHasName(true);
    clipPlacement->SetName("loaderBar");
    clipPlacement->GetCoordTransform().hasTranslate = true;
    clipPlacement->GetCoordTransform().x = 199;
    clipPlacement->GetCoordTransform().y = 230;
    first.PlaceNewActionInFrame(clipPlacement);

    auto* outline = new flaDefineShape(m_movie->GetNewCharacterId());
    outline->GetBoundingBox().SetBounds(199, 400, 225, 235);
    outline->AddLineStyle()->SetWidth(2);
    outline->AddLineStyle()->SetWidth(1);
    outline->SetHasLineStyle(true);
    outline->SetHasMove(true);
    outline->SetMovePoint(399, 234);
    AddEdges(*outline);
    int const outlineId = outline->GetId();
    first.PlaceNewActionInFrame(outline);
    auto* outlinePlacement = new flaActionPlaceObject2;
    outlinePlacement->SetHasId(true);
    outlinePlacement->SetId(outlineId);
    outlinePlacement->SetLayer(3);
    first.PlaceNewActionInFrame(outlinePlacement);

    auto* font = new flaActionDefineFont2;
    font->SetId(m_movie->GetNewCharacterId());
    font->SetHasWideCodes(true);
    font->SetIsBold(true);
    font->SetLanguage(1);
    font->SetCodeOffset(2);
    font->SetName("Verdana");
    int const fontId = m_movie->GetNewCharacterId() - 1;
    first.PlaceNewActionInFrame(font);

    auto* text = new flaActionDefineEditText;
    text->SetId(m_movie->GetNewCharacterId());
    text->SetHasText(true);
    text->SetIsReadOnly(true);
    text->SetHasColor(true);
    text->SetHasFont(true);
    text->SetHasLayout(true);
    text->GetBounds().SetBounds(-2, 107, -2, 19);
    text->SetFontId(fontId);
    text->SetFontHeight(10);
    text->SetAlignment(2);
    unsigned char* colour = text->GetRGBAColor();
    colour[0] = colour[1] = colour[2] = 204;
    colour[3] = 255;
    text->SetVarName("percentLoaded");
    text->SetInitialText("Loading 0 %");
    int const textId = m_movie->GetNewCharacterId() - 1;
    first.PlaceNewActionInFrame(text);
    auto* textPlacement = new flaActionPlaceObject2;
    textPlacement->SetHasId(true);
    textPlacement->SetId(textId);
    textPlacement->SetLayer(4);
    textPlacement->GetCoordTransform().hasTranslate = true;
    textPlacement->GetCoordTransform().x = 244;
    textPlacement->GetCoordTransform().y = 207;
    first.PlaceNewActionInFrame(textPlacement);

    first.PlaceNewActionInFrame(new flaActionShowFrame);
    for (int depth : {1, 3, 4})
        first.PlaceNewActionInFrame(new flaActionRemoveObject2(depth));

    flaFrame& second = *m_movie->GetFrame(1);
    auto* loop = new flaActionDoAction;
    loop->GoToFrame(0);
    loop->Play();
    loop->End();
    second.PlaceNewActionInFrame(loop);
    second.PlaceNewActionInFrame(new flaActionShowFrame);
}

void FL_FlashExport::InitIterator(AS_CellIterator const& iterator)
{
    CDopeSheetObj* const scene = iterator.GetDopeSheet();
    if (m_scenePlanning && scene)
        m_matrices = std::make_unique<FL_ExportMatrix>(
            dynamic_cast<AS_CameraLevelObj*>(scene->GetCurrentCamera()), iterator.GetCompOrder(), m_aspect);
    else
        m_matrices = std::make_unique<FL_ExportMatrix>(nullptr, nullptr, m_aspect);
}

void FL_FlashExport::PrepareScene(AS_CellIterator const& iterator)
{
    m_handler = &FL_FlashExport::PrepareLoopEndFrame;
    m_sounds->CollectStreamedSounds(iterator, m_frameOffset, !m_mediaAsSprites);
    InitIterator(iterator);
    SceneLoop(iterator);
}

void FL_FlashExport::BeginExport(int totalFrames)
{
    m_sounds->ExportAllStreams(totalFrames + static_cast<int>(PreloaderFrames()));
    m_frameOffset = PreloaderFrames();
}

void FL_FlashExport::ExportScene(AS_CellIterator const& iterator)
{
    CDopeSheetObj* const scene = iterator.GetDopeSheet();
    m_sceneCostCode = m_reporter->AddItem(scene ? scene->GetName() : UT_String(), 0);
    m_handler = &FL_FlashExport::ExportLoopEndFrame;
    InitIterator(iterator);
    SceneLoop(iterator);
}

void FL_FlashExport::SceneLoop(AS_CellIterator const& source)
{
    AS_CellIterator iterator(source);
    CDopeSheetObj* const scene = iterator.GetDopeSheet();
    if (!scene || !m_handler)
        return;
    iterator.FirstFrame();
    AS_DopeSheetCompositor compositor;
    unsigned int handled = 0;
    for (unsigned int i = 0;; ++i)
    {
        int const index = static_cast<int>(m_frameOffset + i);
        m_movie->CreateFrameUpTo(index + 1);
        flaFrame& frame = *m_movie->GetFrame(index);
        VS_RGBA const colour = scene->GetBackgroundColor();
        frame.SetBackGroundColor(colour.r, colour.g, colour.b, colour.a);
        // The preloader's frames take the first scene frame's colour, which later frames are compared with.
        if (m_preloader && index == 2)
            for (int p = 0; p < 2; ++p)
                m_movie->GetFrame(p)->SetBackGroundColor(colour.r, colour.g, colour.b, colour.a);

        m_renderData->Clear();
        int const f = iterator.GetCurrentFrame();
        if (m_scenePlanning)
            compositor.Compose(m_renderData.get(), iterator.GetCompOrder(), f, DopeSheetLevelId(-1), nullptr,
                               false, false, false, true, VL_ViewType::eCameraView);
        else
            compositor.ComposeDM(m_renderData.get(), &iterator, f);
        m_renderData->GetBoundingCube(m_cube);

        FL_Info::LevelList list;
        AS_DopeSheetRenderData::LevelInfo const root;
        AddLevels(list, m_renderData->GetRenderingList(), i, false, root, nullptr);
        // The camera view composes what is seen, not what is heard: the scene's sound levels are added so
        // that their event sounds start; they take no depth.
        if (m_scenePlanning)
            for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
            {
                AS_DopeSheetLevelObj* const level = elem.GetLevel();
                if (!level || elem.IsDeleted() || TypeOf(level) != AS_DopeSheetLevelType::eSound)
                    continue;
                bool listed = false;
                for (auto const& entry : list)
                    listed = listed || entry.first == level;
                if (listed)
                    continue;
                float const offsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                float const factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                list.emplace_back(level, new FL_Info(offsets, factors, VS_Matrix::CreateIdentity(),
                                                     m_renderData->m_paletteList, m_renderData->m_sceneId, f,
                                                     0, new FL_Info::LevelList, nullptr));
            }
        if (!(this->*m_handler)(iterator, list, frame, i))
        {
            m_movie->RemoveFramesToEnd(index);
            break;
        }
        handled = i + 1;
        if (iterator.IsLastDrawableFrame() || !iterator.NextFrame())
            break;
    }
    m_frameOffset += handled;
}

void FL_FlashExport::NoteLevelScales(AS_CellIterator const& iterator, FL_Info::LevelList const& list)
{
    for (auto const& [level, info] : list)
    {
        if (!info)
            continue;
        int const type = TypeOf(level);
        if (type == AS_DopeSheetLevelType::eVectorDrawing)
        {
            VS_Vector const v = info->m_world.TransformFloatingVector(VS_Vector(1.0f, 1.0f, 0.0f));
            auto const s = static_cast<float>(
                std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z) / 1.4142135623730951);
            auto const known = m_levelScales.find(level);
            if (known == m_levelScales.end() || known->second < s)
                m_levelScales[level] = s;
            if (info->m_maskCount > 0)
                if (GR_VectorDrawingObj const* drawing = VectorDrawingAt(level, info->m_frame))
                    m_maskDrawings[drawing] = true;
        }
        else if (type == AS_DopeSheetLevelType::eEffect && info->m_children)
            NoteLevelScales(iterator, *info->m_children);
    }
}

bool FL_FlashExport::PrepareLoopEndFrame(AS_CellIterator const& iterator, FL_Info::LevelList const& list,
                                         flaFrame&, unsigned int i)
{
    m_movie->ForceBackgroundColour(static_cast<int>(i + m_frameOffset));
    NoteLevelScales(iterator, list);
    return AdvanceProgressBar(false);
}

bool FL_FlashExport::ExportLoopEndFrame(AS_CellIterator const& iterator, FL_Info::LevelList const& list,
                                        flaFrame& frame, unsigned int i)
{
    unsigned int depth = static_cast<unsigned int>(frame.GetMinDepth() + 1);
    if (!RenderLevels(frame, static_cast<unsigned int>(iterator.GetCurrentFrame()), list, depth,
                      m_sceneCostCode))
        return false;
    if (!AdvanceProgressBar(true))
        return false;
    frame.m_costCode = m_reporter->AddItem(
        UT_FormatMessage(QObject::tr("Frame # %d"), static_cast<int>(i + 1)), m_sceneCostCode);
    return true;
}

bool FL_FlashExport::AdvanceProgressBar(bool step) const
{
    if (!m_progress)
        return true;
    if (step)
        m_progress->NextStep();
    else
        m_progress->PeekAndPump();
    return !m_progress->Cancelled();
}

int FL_FlashExport::ComputeNumberOfElementsToMask(AS_DopeSheetRenderData::RenderingList const& list,
                                                  unsigned int frame, bool inGroup) const
{
    int count = 0;
    for (AS_DopeSheetRenderData::LevelInfo const& entry : list)
    {
        int const type = TypeOf(entry.m_level);
        if (type == AS_DopeSheetLevelType::eEffect)
        {
            int const inner =
                entry.m_nestedData
                    ? ComputeNumberOfElementsToMask(entry.m_nestedData->GetRenderingList(), frame, true)
                    : 0;
            count += inner;
            auto const* effect = dynamic_cast<AS_EffectLevel const*>(entry.m_level);
            if (auto const* shadow =
                    effect ? dynamic_cast<FX_DropShadow const*>(effect->GetEffect()) : nullptr)
            {
                if (inner > 0)
                    count += 1;
                if (shadow->m_flagB)
                    count -= inner;
            }
        }
        else if (type == AS_DopeSheetLevelType::eMedia)
        {
            if (entry.m_nestedData)
                count += ComputeNumberOfElementsToMask(entry.m_nestedData->GetRenderingList(), frame, true);
        }
        else if (type != AS_DopeSheetLevelType::eSound)
            count += 1;
    }
    (void)inGroup;
    return count;
}

void FL_FlashExport::AddLevels(FL_Info::LevelList& list,
                               AS_DopeSheetRenderData::RenderingList const& renderingList, unsigned int frame,
                               bool inGroup, AS_DopeSheetRenderData::LevelInfo const& parent,
                               FX_DropShadow* shadow)
{
    for (AS_DopeSheetRenderData::LevelInfo const& entry : renderingList)
    {
        int const type = TypeOf(entry.m_level);
        if (type < 0 || type == AS_DopeSheetLevelType::eSkeleton || type == AS_DopeSheetLevelType::eBone)
            continue;
        // The colour transform and world matrix of the entry inside its parent.
        AS_DopeSheetRenderData::LevelInfo composed = entry;
        for (int c = 0; c < 4; ++c)
        {
            composed.m_addColor[c] = entry.m_addColor[c] * parent.m_multColor[c] + parent.m_addColor[c];
            composed.m_multColor[c] = entry.m_multColor[c] * parent.m_multColor[c];
        }
        composed.m_matrix = entry.m_matrix * parent.m_matrix;

        if (type == AS_DopeSheetLevelType::eEffect)
        {
            auto* effectLevel = dynamic_cast<AS_EffectLevel*>(entry.m_level);
            FX_Base* const effect = effectLevel ? effectLevel->GetEffect() : nullptr;
            bool const nested = entry.m_nestedData != nullptr;
            if (dynamic_cast<FX_ClipEffect*>(effect) || shadow)
            {
                if (nested)
                    AddLevels(list, entry.m_nestedData->GetRenderingList(), frame, nested, parent, shadow);
                continue;
            }
            auto* dropShadow = dynamic_cast<FX_DropShadow*>(effect);
            float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            float offsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (auto* transform = dynamic_cast<FX_ColorTransform*>(effect))
                transform->GetColorTransform(factors, offsets,
                                             effectLevel->GetEffectiveFrameNumber(static_cast<int>(frame)));
            else if (dropShadow)
                dropShadow->GetColorTransform(factors, offsets, static_cast<int>(frame));
            for (int c = 0; c < 4; ++c)
            {
                composed.m_addColor[c] = composed.m_addColor[c] * factors[c] + offsets[c];
                composed.m_multColor[c] *= factors[c];
            }
            auto* children = new FL_Info::LevelList;
            if (nested)
                AddLevels(*children, entry.m_nestedData->GetRenderingList(), frame, true, composed,
                          dropShadow);
            list.emplace_back(entry.m_level,
                              new FL_Info(composed.m_addColor, composed.m_multColor, composed.m_matrix,
                                          m_renderData->m_paletteList, m_renderData->m_sceneId, entry.m_frame,
                                          0, children, nullptr));
            // Only the shadow is drawn when its second flag is set; otherwise the artwork follows,
            // unshadowed.
            if (dropShadow && !dropShadow->m_flagB && nested)
                AddLevels(list, entry.m_nestedData->GetRenderingList(), frame, true, parent, nullptr);
            continue;
        }
        if (type == AS_DopeSheetLevelType::eMedia)
        {
            if (IsPlanning() && m_mediaAsSprites)
                m_media->AddToSeenMediaLinkLevels(dynamic_cast<AS_MediaLinkLevelObj*>(entry.m_level), frame);
            // A media link shown in place: its own levels stand for it.
            if (!ShouldBeExportedAsSprite(entry.m_level, frame))
            {
                if (entry.m_nestedData)
                    AddLevels(list, entry.m_nestedData->GetRenderingList(), frame, true, composed, shadow);
                continue;
            }
        }
        // Masks: in a clip group the mask comes first with kind 1 and clips the group's depths; a second
        // mask in a group is not written, nor is a mask that is not a vector drawing.
        int maskCount = 0;
        if (inGroup && entry.m_groupKey != 0 && &entry != &*renderingList.begin())
            continue;
        if (entry.m_groupKey == 1)
        {
            if (type != AS_DopeSheetLevelType::eVectorDrawing)
                continue;
            maskCount = ComputeNumberOfElementsToMask(renderingList, frame, inGroup);
        }
        if (shadow)
        {
            float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            float offsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            shadow->GetColorTransform(factors, offsets, 0);
            for (int c = 0; c < 4; ++c)
            {
                composed.m_multColor[c] = factors[c];
                composed.m_addColor[c] = offsets[c];
            }
            composed.m_matrix = composed.m_matrix * entry.m_shadowMatrix;
        }
        list.emplace_back(entry.m_level,
                          new FL_Info(composed.m_addColor, composed.m_multColor, composed.m_matrix,
                                      m_renderData->m_paletteList, m_renderData->m_sceneId, entry.m_frame,
                                      maskCount, new FL_Info::LevelList, entry.m_deformation));
    }
}

flaMatrix* FL_FlashExport::Placement(FL_Info const& info) const
{
    if (!m_matrices)
        return nullptr;
    if (m_scenePlanning)
        return m_matrices->BuildMatrix(info.m_world, static_cast<unsigned int>(info.m_frame), m_cube);
    return m_matrices->BuildMatrix(info.m_world, m_view);
}

unsigned int FL_FlashExport::GetLevelCostCode(AS_DopeSheetLevelObj* level, unsigned int parent) const
{
    auto const known = m_levelCostCodes.find(level);
    if (known != m_levelCostCodes.end())
        return known->second;
    unsigned int const code = m_reporter->AddItem(level ? level->GetLevelName() : UT_String(), parent);
    m_levelCostCodes[level] = code;
    return code;
}

bool FL_FlashExport::ExportDrawingLevel(flaFrame& frame, FL_Info const& info, AS_DrawingLevelObj& level,
                                        unsigned int& depth, unsigned int costCode) const
{
    if (!level.GetDrawing(info.m_frame))
        return false;
    std::unique_ptr<flaMatrix> const placement(Placement(info));
    if (!placement)
        return false;
    auto const scale = m_levelScales.find(&level);
    bool const merge = m_maskDrawings.count(VectorDrawingAt(&level, info.m_frame)) > 0;
    FL_ExportDrawingInterface* deformed = nullptr;
    if (info.m_deformation && !info.m_deformation->first.empty())
    {
        m_context.SetModelMatrix(info.m_world);
        if (m_scenePlanning && m_matrices)
            m_context.SetViewMatrix(
                m_matrices->GetViewMatrix(static_cast<unsigned int>(info.m_frame), m_cube));
        else
            m_context.SetViewMatrix(VL_DrawingView(m_view).GetViewMatrix(info.m_frame));
        deformed = new FlashDrawingInterface(m_context, *info.m_deformation);
    }
    if (info.m_palettes)
        m_drawings->SetColorContext(*info.m_palettes, info.m_id);
    return m_drawings->ExportLevel(frame, depth, static_cast<unsigned int>(info.m_frame), placement.get(),
                                   level, GetLevelCostCode(&level, costCode), info.GetFlaColorTransform(),
                                   info.m_maskCount, scale != m_levelScales.end() ? scale->second : 1.0f,
                                   merge, deformed);
}

bool FL_FlashExport::ExportFlattenedDrawingLevels(flaFrame& frame, FL_Info const& info, unsigned int f,
                                                  AS_DopeSheetLevelObj* effectLevel, unsigned int& depth,
                                                  unsigned int costCode) const
{
    if (!info.m_children || info.m_children->empty() || !m_matrices)
        return false;
    if (!m_flattening)
        m_flattening.reset(AS_VectorGraphicLevelObj::BuildLevel(UT_String(), DopeSheetLevelId(-1)));
    auto* flattening = dynamic_cast<AS_DrawingLevelObj*>(m_flattening.get());
    if (!flattening)
        return false;
    DopeSheetDrawingId const id = flattening->CreateDrawing();
    flattening->SetCellDrawingId(id, static_cast<int>(f));
    AS_DopeSheetDrawingObj* const record = flattening->GetDrawing(id);
    auto* target = record ? dynamic_cast<GR_VectorDrawingObj*>(record->CreateDrawing()) : nullptr;
    if (!target)
        return false;
    // The group sits at the depth of its last drawing.
    float z = 0.0f;
    for (auto const& [level, child] : *info.m_children)
        if (child && TypeOf(level) == AS_DopeSheetLevelType::eVectorDrawing)
            z = child->m_world.m[14];
    VS_Matrix const group = VS_Matrix::CreateTranslate(VS_Vector(0.0f, 0.0f, z));
    std::unique_ptr<flaMatrix> const placement(m_scenePlanning ? m_matrices->BuildMatrix(group, f, m_cube)
                                                               : m_matrices->BuildMatrix(group, m_view));
    if (!placement)
        return false;
    float scale = 0.0f;
    for (auto const& [level, child] : *info.m_children)
    {
        if (!child || TypeOf(level) != AS_DopeSheetLevelType::eVectorDrawing)
            continue;
        auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
        AS_DopeSheetDrawingObj* drawing = drawingLevel ? drawingLevel->GetDrawing(child->m_frame) : nullptr;
        auto const* source =
            drawing ? dynamic_cast<GR_VectorDrawingObj const*>(drawing->GetDrawingObj()) : nullptr;
        std::unique_ptr<flaMatrix> const own(Placement(*child));
        if (!source || !own)
            continue;
        m_drawings->MergeDrawings(source, target, child->m_world);
        auto const known = m_levelScales.find(level);
        if (known != m_levelScales.end())
            scale = std::max(scale, known->second);
    }
    bool const placed = m_drawings->ExportLevel(frame, depth, f, placement.get(), *flattening,
                                                GetLevelCostCode(effectLevel, costCode),
                                                info.GetFlaColorTransform(), info.m_maskCount, scale, true);
    // The shape is made: the merged artwork is let go, its record stays so that its address is never reused.
    record->DeleteDrawing();
    return placed;
}

bool FL_FlashExport::ExportBitmapLevel(flaFrame& frame, FL_Info const& info, AS_DrawingLevelObj& level,
                                       unsigned int depth, unsigned int costCode) const
{
    if (!level.GetDrawing(info.m_frame))
        return true;
    std::unique_ptr<flaMatrix> const placement(Placement(info));
    // An element at or behind the camera places nothing and ends nothing.
    if (!placement)
        return true;
    return m_bitmaps->ExportLevel(frame, static_cast<unsigned int>(info.m_frame), placement.get(), level,
                                  GetLevelCostCode(&level, costCode), static_cast<int>(depth),
                                  info.GetFlaColorTransform(), info.m_maskCount);
}

void FL_FlashExport::ExportSoundLevel(flaFrame& frame, FL_Info const& info, AS_SoundLevel& level,
                                      unsigned int costCode) const
{
    if (level.IsStreamed())
    {
        bool inStream = level.GetSoundCells().empty();
        for (AS_DopeSheetSoundCell const& cell : level.GetSoundCells())
            inStream =
                inStream || !cell.GetSoundBuffer() || m_sounds->AlreadyExportAsStream(cell.GetSoundBuffer());
        if (inStream)
            return;
    }
    m_sounds->ExportLevel(frame, static_cast<unsigned int>(info.m_frame), &level,
                          GetLevelCostCode(&level, costCode));
}

bool FL_FlashExport::RenderLevels(flaFrame& frame, unsigned int, FL_Info::LevelList const& list,
                                  unsigned int& depth, unsigned int costCode) const
{
    for (std::size_t n = 0; n < list.size(); ++n)
    {
        AS_DopeSheetLevelObj* const level = list[n].first;
        FL_Info const* const info = list[n].second;
        if (!info)
            continue;
        switch (TypeOf(level))
        {
        case AS_DopeSheetLevelType::eVectorDrawing:
        {
            auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level);
            if (drawing && ExportDrawingLevel(frame, *info, *drawing, depth, costCode))
                break;
            if (m_drawings->HasFailed())
                return false;
            // Nothing placed: the level keeps its depth, and what it masks is skipped.
            if (info->m_maskCount > 0)
                n += static_cast<std::size_t>(info->m_maskCount - 1);
            ++depth;
            break;
        }
        case AS_DopeSheetLevelType::eBitmapDrawing:
            if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
                if (!ExportBitmapLevel(frame, *info, *drawing, depth, costCode))
                    return false;
            ++depth;
            break;
        case AS_DopeSheetLevelType::eSound:
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(level))
                ExportSoundLevel(frame, *info, *sound, costCode);
            break;
        case AS_DopeSheetLevelType::ePeg:
        case AS_DopeSheetLevelType::eCamera:
            ++depth;
            break;
        case AS_DopeSheetLevelType::eEffect:
            if (!ExportFlattenedDrawingLevels(frame, *info, static_cast<unsigned int>(info->m_frame), level,
                                              depth, costCode) &&
                m_drawings->HasFailed())
                return false;
            break;
        case AS_DopeSheetLevelType::eMedia:
        {
            auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(level);
            unsigned int const at = static_cast<unsigned int>(info->m_frame);
            if (!link || !ShouldBeExportedAsSprite(level, at) ||
                !link->GetMediaSequenceUnderSeq(info->m_frame, 1))
                break;
            std::unique_ptr<flaMatrix> const placement(Placement(*info));
            if (!placement)
                break;
            m_media->ExportLevelAsSprite(frame, at, *info, depth, *link, GetLevelCostCode(level, costCode),
                                         *placement);
            ++depth;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

bool FL_FlashExport::ShouldBeExportedAsSprite(AS_DopeSheetLevelObj* level, unsigned int f) const
{
    if (IsPlanning() || !m_mediaAsSprites)
        return false;
    return m_media->CanBeExportedAsSprite(dynamic_cast<AS_MediaLinkLevelObj*>(level), f);
}

void FL_FlashExport::RenderMediaFrame(flaFrame& frame, AS_CellIterator const& iterator, AS_MediaObj& media,
                                      unsigned int i, unsigned int costCode)
{
    CM_PaletteList const* const palettes = m_drawings->GetPalette();
    AS_DopeSheetId const id = m_drawings->GetDopeSheetId();
    bool const planning = m_scenePlanning;
    std::unique_ptr<AS_DopeSheetRenderData> renderData = std::move(m_renderData);
    VL_DrawingView const view = m_view;
    SP_Cube const cube = m_cube;

    m_drawings->SetColorContext(*media.GetPaletteList(), media.GetDopeSheetId());
    m_scenePlanning = false;
    m_renderData = std::make_unique<AS_DopeSheetRenderData>();
    m_renderData->m_paletteList = media.GetPaletteList();
    m_renderData->m_sceneId = media.GetDopeSheetId();
    m_view = VL_DrawingView();
    m_view.SetAspectRatio(1.0);
    m_view.SetTargetAspectRatio(1.0);

    AS_DopeSheetCompositor compositor;
    compositor.Compose(m_renderData.get(), iterator.GetCompOrder(), static_cast<int>(i), DopeSheetLevelId(-1),
                       nullptr, false, false, false, false, VL_ViewType::eCameraView);
    compositor.FlattenAndClipMediaList(m_renderData.get());
    FL_Info::LevelList list;
    AS_DopeSheetRenderData::LevelInfo const root;
    AddLevels(list, m_renderData->GetRenderingList(), i, false, root, nullptr);
    unsigned int depth = 1;
    RenderLevels(frame, i, list, depth, costCode);

    m_renderData = std::move(renderData);
    m_scenePlanning = planning;
    m_view = view;
    m_cube = cube;
    if (palettes)
        m_drawings->SetColorContext(*palettes, id);
}

bool FL_FlashExport::EndExport(PL_FileSpec const& file)
{
    if (!m_movie)
        return false;
    bool written = false;
    try
    {
        flaDump dump(static_cast<int>(m_width), m_reporter.get());
        written = m_movie->DumpMovieToFile(file, dump, m_compress);
    }
    catch (std::bad_alloc const&)
    {
        m_movie.reset();
        m_compress = false;
        UT_WarningMessage(
            UT_String(QObject::tr("Unable to generate full movie: No enough memory.\n[E1181]")));
        return false;
    }
    if (!written)
    {
        // Nothing of the file stays: the writer renames its temporary file over the target only once every
        // byte is on the disk.
        m_movie.reset();
        m_compress = false;
        UT_WarningMessage(
            UT_FormatMessage(QObject::tr("Unable to save file %S.\n[E1048]"), file.GetFilePath()));
        return false;
    }
    int const rate = m_movie->GetFrameRate();
    m_reporter->AddHeader(
        UT_FormatMessage(QObject::tr("Export report for %1$S\nTotal size: %2$d bytes\nCamera size: "
                                     "%3$d x %4$d pixels\nFrame rate: %5$d fps"),
                         file.GetFilePath(), static_cast<int>(m_reporter->GetTotalSize() / 8),
                         static_cast<int>(m_width), static_cast<int>(m_height), rate));
    m_movie.reset();
    return true;
}
