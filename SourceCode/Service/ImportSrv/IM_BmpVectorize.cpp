#include "IM_BmpVectorize.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "BM_System.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "DC_CellCommands.h"
#include "DC_Command.h"
#include "DD_DropMode.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_Bitmap2Vector.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_PageElementObj.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "UT_ComplexCommand.h"
#include "UT_Progress.h"
#include "UT_Translate.h"
#include "VS_RenderUtil.h"

#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// The width every vectorised image spans in drawing units.
constexpr double kWorldWidth = 5000.0;
// The identifier the black of black-and-white vectorisation has in every project.
constexpr int kBlackColourId = 3;
constexpr unsigned char kTextureThreshold = 254;

UT_String Tr(char const* text)
{
    return UT_Translate(UT_String(text));
}

} // namespace

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project)
    : AS_BmpVectorizer(project, &m_iterator, project ? project->GetUndoRedoManager() : nullptr),
      m_iterator(iterator)
{
    Construct();
}

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                 eVectorizationType type, bool hiddenPalette)
    : AS_BmpVectorizer(project, &m_iterator, project ? project->GetUndoRedoManager() : nullptr),
      m_hiddenPalette(hiddenPalette), m_iterator(iterator)
{
    SetType(type);
    Construct();
}

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                 std::vector<BM_Bitmap*> const& bitmaps, unsigned char threshold,
                                 unsigned int filterFlags, eVectorizationType type)
    : AS_BmpVectorizer(project, &m_iterator, project ? project->GetUndoRedoManager() : nullptr),
      m_hiddenPalette(type == eWithTexture), m_iterator(iterator)
{
    SetType(type);
    SetThreshold(type == eWithTexture ? kTextureThreshold : threshold);
    SetFilterFlags(filterFlags);
    Construct();
    for (BM_Bitmap* bitmap : bitmaps)
        if (bitmap)
            AddBitmap(BitmapEntry{bitmap, -1, 1, false});
}

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                 std::vector<PL_FileSpec> const& files, unsigned char threshold,
                                 unsigned int filterFlags, eVectorizationType type)
    : AS_BmpVectorizer(project, &m_iterator, project ? project->GetUndoRedoManager() : nullptr),
      m_hiddenPalette(type == eWithTexture), m_iterator(iterator)
{
    SetType(type);
    SetThreshold(type == eWithTexture ? kTextureThreshold : threshold);
    SetFilterFlags(filterFlags);
    Construct();
    for (PL_FileSpec const& file : files)
        if (BM_Bitmap* bitmap = BM_System::GetInstance()->Load(file, 32))
            AddBitmap(BitmapEntry{bitmap, -1, 1, true});
}

IM_BmpVectorize::~IM_BmpVectorize()
{
    ReleaseStrokes();
    m_thresholded.reset();
    m_palette.reset();
}

void IM_BmpVectorize::Construct()
{
    m_filterList.clear();
    CAnimationSetObj* project = GetProject();
    m_paletteList = project ? project->GetCurrentPaletteList() : nullptr;
    RenewPalette();
}

void IM_BmpVectorize::RenewPalette()
{
    if (m_palette && m_palette->GetPalette())
        return;
    m_palette.reset();
    CAnimationSetObj* project = GetProject();
    if (m_paletteList)
        m_palette =
            std::make_unique<IM_ColorPalette>(Tr("Vectorization Palette"), m_paletteList,
                                              project ? project->GetUndoRedoManager() : nullptr, nullptr);
}

void IM_BmpVectorize::ReleaseStrokes()
{
    for (GR_StrokeData* stroke : m_strokes)
        delete stroke;
    m_strokes.clear();
}

bool IM_BmpVectorize::HasPageElement() const
{
    return m_iterator.GetCurrentPageElement() != nullptr;
}

void IM_BmpVectorize::CreateFilterList(unsigned int flags, std::list<IM_FilterContainer::eFilter>& list)
{
    IM_FilterContainer::eFilter const order[] = {IM_FilterContainer::Mean5, IM_FilterContainer::Mean9,
                                                 IM_FilterContainer::Highpass, IM_FilterContainer::Sharpening,
                                                 IM_FilterContainer::NoFilter};
    for (IM_FilterContainer::eFilter filter : order)
        if (flags & filter)
            list.push_back(filter);
}

// The one loop of the vectoriser that runs over every pixel with floating-point weights: it is worth the
// compiler's vectoriser, which the project's optimisation level leaves out.
[[gnu::optimize("tree-vectorize")]] void IM_BmpVectorize::Convolution(IM_FilterContainer* filter,
                                                                      BM_PixelMap<BM_PixelGray8>* source,
                                                                      BM_PixelMap<BM_PixelGray8>* target)
{
    if (!filter || !filter->GetValues() || filter->GetWidth() * filter->GetHeight() < 9 || !source ||
        !target || source->GetWidth() != target->GetWidth() || source->GetHeight() != target->GetHeight())
        return;
    unsigned const width = source->GetWidth();
    unsigned const height = source->GetHeight();
    if (width < 3 || height < 3)
        return;
    BM_Bitmap::BufferRef sourceRef;
    BM_Bitmap::BufferRef targetRef;
    source->GetRef(sourceRef);
    target->GetRef(targetRef);
    float const* w = filter->GetValues();
    float const w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3], w4 = w[4], w5 = w[5], w6 = w[6], w7 = w[7],
                w8 = w[8];
    unsigned const columns = width - 2;
    for (unsigned y = 0; y + 2 < height; ++y)
    {
        unsigned char const* __restrict a = source->GetRowAddress(y);
        unsigned char const* __restrict b = source->GetRowAddress(y + 1);
        unsigned char const* __restrict c = source->GetRowAddress(y + 2);
        unsigned char* __restrict out = target->GetRowAddress(y);
        // The sum runs row by row, left to right, as the kernel reads; the compiler spreads it over columns.
        for (unsigned x = 0; x < columns; ++x)
        {
            float s = w0 * float(a[x]);
            s += w1 * float(a[x + 1]);
            s += w2 * float(a[x + 2]);
            s += w3 * float(b[x]);
            s += w4 * float(b[x + 1]);
            s += w5 * float(b[x + 2]);
            s += w6 * float(c[x]);
            s += w7 * float(c[x + 1]);
            s += w8 * float(c[x + 2]);
            s = s < 0.0f ? 0.0f : s > 255.0f ? 255.0f : s;
            out[x] = static_cast<unsigned char>(s);
        }
    }
}

// ---------------------------------------------------------------- palettes

void IM_BmpVectorize::AnnouncePalette(UT_ComplexCommand* command)
{
    if (m_preview || !m_palette)
        return;
    if (m_palette->UpdatePaletteList())
        m_palette->AddUndoCommand(command);
}

bool IM_BmpVectorize::PrepareBwPalette(UT_ComplexCommand* command)
{
    RenewPalette();
    if (!m_palette || !m_paletteList)
        return false;
    CDopeSheetObj* scene = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr;
    AS_DopeSheetId const sceneId = scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
    // The black every drawing may name; the hidden built-in entry of that id does not count as one.
    CM_StylizedColor black;
    if (m_paletteList->GetPaletteForColor(CM_ColorId_t(kBlackColourId)))
        black = m_paletteList->GetColor(sceneId, CM_ColorId_t(kBlackColourId));
    if (!black.GetColor() || black.GetColor()->GetColorId() == CM_ColorId_t(-1))
        black = m_palette->InsertIntoPalette(CM_Rgba(0, 0, 0, 255), kBlackColourId, true);
    m_colours.GetColor(black);
    AnnouncePalette(command);
    return true;
}

void IM_BmpVectorize::PlaceTexture(unsigned width, unsigned height, GR_Matrix2x3& matrix)
{
    double const w = width;
    double const h = height;
    if (GR_PageElementObj const* element = m_iterator.GetCurrentPageElement())
    {
        GR_Box2d const box = element->GetWorldBBox();
        double const ew = box.GetWidth();
        double const eh = box.GetMax().y - box.GetMin().y;
        if (ew >= eh)
        {
            m_scale = ew / w;
            if (m_scale * h > eh)
                m_scale = eh / h;
        }
        else
        {
            m_scale = eh / h;
            if (m_scale * w > ew)
                m_scale = ew / w;
        }
        m_offsetX = -box.GetCenter().x + w * m_scale / 2.0;
        m_offsetY = -box.GetCenter().y + h * m_scale / 2.0;
    }
    else
    {
        m_scale = kWorldWidth / w;
        if (m_sourceDrawing)
        {
            GR_Box2d const box = m_sourceDrawing->GetWorldBBox();
            m_offsetX = -static_cast<float>(box.GetMin().x);
            m_offsetY = -static_cast<float>(box.GetMin().y);
        }
        else
        {
            m_offsetX = kWorldWidth / 2.0;
            m_offsetY = kWorldWidth / 2.0 * h / w;
        }
    }
    matrix = GR_Matrix2x3(GR_Vector2d(w * m_scale, 0.0), GR_Vector2d(0.0, h * m_scale),
                          GR_Point2d(-m_offsetX, -m_offsetY));
}

bool IM_BmpVectorize::PrepareTexturePalette(BM_Bitmap const& bitmap, UT_ComplexCommand* command)
{
    RenewPalette();
    if (!m_palette)
        return false;
    m_palette->SetIsHidden(m_hiddenPalette);
    CM_StylizedColor const texture = m_palette->InsertTextureIntoPalette(bitmap.Duplicate());
    if (texture.GetColor())
    {
        GR_Matrix2x3 matrix;
        PlaceTexture(bitmap.GetWidth(), bitmap.GetHeight(), matrix);
        m_colours.GetTexture(texture, matrix);
    }
    AnnouncePalette(command);
    return true;
}

// ---------------------------------------------------------------- image processing

void IM_BmpVectorize::ApplyThreshold(BM_PixelMap<BM_PixelGray8>& grey)
{
    m_thresholded.reset();
    auto bits = std::make_unique<BM_PixelMap<BM_Pixel1>>(grey.GetWidth(), grey.GetHeight());
    unsigned const radius = GetType() == eWithTexture ? 3 : 0;
    BM_Util::ThresholdImage(&grey, bits.get(), GetThreshold(), radius, radius);
    m_thresholded = std::move(bits);
}

void IM_BmpVectorize::FilterAndThreshold(BM_PixelMap<BM_PixelGray8>& grey)
{
    std::unique_ptr<BM_PixelMap<BM_PixelGray8>> first(grey.Duplicate());
    std::unique_ptr<BM_PixelMap<BM_PixelGray8>> second(grey.Duplicate());
    BM_PixelMap<BM_PixelGray8>* current = first.get();
    bool intoFirst = true;
    for (IM_FilterContainer::eFilter filter : m_filterList)
    {
        BM_PixelMap<BM_PixelGray8>* source = intoFirst ? second.get() : first.get();
        BM_PixelMap<BM_PixelGray8>* target = intoFirst ? first.get() : second.get();
        Convolution(m_filters.GetFilter(filter), source, target);
        current = target;
        intoFirst = !intoFirst;
    }
    ApplyThreshold(*current);
}

bool IM_BmpVectorize::IM_ProcessBwImage(BM_Bitmap const& bitmap)
{
    unsigned const width = bitmap.GetWidth();
    unsigned const height = bitmap.GetHeight();
    if (width == 0 || height == 0)
        return false;
    if (auto const* grey = dynamic_cast<BM_PixelMap<BM_PixelGray8> const*>(&bitmap))
        FilterAndThreshold(const_cast<BM_PixelMap<BM_PixelGray8>&>(*grey));
    else
    {
        BM_PixelMap<BM_PixelGray8> converted;
        if (!BM_Util::Convert(converted, bitmap))
            return false;
        FilterAndThreshold(converted);
    }
    m_scale = kWorldWidth / width;
    m_offsetX = kWorldWidth / 2.0;
    m_offsetY = kWorldWidth / 2.0 * height / width;
    return true;
}

bool IM_BmpVectorize::IM_ProcessAlphaImage(BM_Bitmap const& bitmap)
{
    unsigned const width = bitmap.GetWidth();
    unsigned const height = bitmap.GetHeight();
    if (width == 0 || height == 0)
        return false;
    BM_PixelMap<BM_PixelRgba32> converted;
    auto const* rgba = dynamic_cast<BM_PixelMap<BM_PixelRgba32> const*>(&bitmap);
    if (!rgba)
    {
        if (!BM_Util::Convert(converted, bitmap))
            return false;
        rgba = &converted;
    }
    bool const hasAlpha = BM_Util::HasAlpha(*rgba, width, height);
    SetNoAlpha(hasAlpha ? 0 : 1);
    if (hasAlpha)
    {
        BM_PixelMap<BM_Pixel8> alpha(width, height);
        BM_Util::GetAlpha(alpha, 0, 0, width, height, *rgba, 0, 0);
        BM_Util::Invert(alpha);
        BM_PixelMap<BM_PixelGray8> grey;
        if (!BM_Util::Convert(grey, alpha))
            return false;
        FilterAndThreshold(grey);
    }
    else
    {
        m_thresholded.reset();
        m_thresholded = std::make_unique<BM_PixelMap<BM_Pixel1>>(width, height);
    }
    if (!HasPageElement())
        m_scale = kWorldWidth / width;
    return true;
}

void IM_BmpVectorize::Vectorize()
{
    if (!m_thresholded)
        return;
    std::unique_ptr<BM_PixelMap<BM_Pixel1>> copy(m_thresholded->Duplicate());
    unsigned const height = copy->GetHeight();
    {
        BM_Bitmap::BufferRef ref;
        copy->GetRef(ref);
        unsigned const rowBytes = (copy->GetWidth() + 7) / 8;
        std::vector<unsigned char> row(rowBytes);
        for (unsigned top = 0, bottom = height ? height - 1 : 0; top < bottom; ++top, --bottom)
        {
            std::memcpy(row.data(), copy->GetRowAddress(top), rowBytes);
            std::memcpy(copy->GetRowAddress(top), copy->GetRowAddress(bottom), rowBytes);
            std::memcpy(copy->GetRowAddress(bottom), row.data(), rowBytes);
        }
    }
    BM_Util::Invert(*copy);
    std::vector<GR_StrokeData*> traced;
    {
        GR_Bitmap2Vector<BM_Pixel1> tracer(*copy);
        tracer.Vectorize(traced, m_colours, GetNoAlpha() != 0);
    }
    ReleaseStrokes();
    double ox = m_offsetX;
    double oy = m_offsetY;
    if (m_sourceDrawing)
    {
        GR_Box2d const box = m_sourceDrawing->GetWorldBBox();
        ox = -static_cast<float>(box.GetMin().x);
        oy = -static_cast<float>(box.GetMin().y);
    }
    GR_BezierPath2dFitter fitter(1.0, 3, 0, 1, 1, 0, 0, 3, 100.0);
    for (GR_StrokeData* stroke : traced)
    {
        // The tracer walks the picture in its own rows, which grow downwards; read as drawing coordinates,
        // whose y grows upwards, every path turns the other way round, and the region a colour belongs to
        // lies on the other side of it.
        UT_SharedPtr<GR_Color> const first = stroke->GetColor(GR_StrokeAttributes::FirstSide);
        stroke->SetColor(GR_StrokeAttributes::FirstSide, stroke->GetColor(GR_StrokeAttributes::SecondSide));
        stroke->SetColor(GR_StrokeAttributes::SecondSide, first);
        GR_BezierPath2d& path = stroke->GetPath();
        if (GetNoAlpha() == 0)
        {
            GR_BezierPath2dOperator::Smooth(path, 1);
            GR_BezierPath2d const input = path;
            fitter.Fit(input, path, false);
        }
        for (unsigned i = 0; i < path.GetNumPoints(); ++i)
        {
            GR_Point2d const p = path.GetPoint(i);
            path.SetPoint(i, GR_Point2d(p.x * m_scale - ox, p.y * m_scale - oy));
        }
        m_strokes.push_back(stroke);
    }
}

GR_VectorDrawingObj* IM_BmpVectorize::InsertIntoDrawing(GR_VectorDrawingObj* target)
{
    std::unique_ptr<GR_VectorDrawingObj> made;
    GR_VectorDrawingObj* drawing = target;
    if (!drawing)
    {
        made = std::make_unique<GR_VectorDrawingObj>();
        drawing = made.get();
    }
    CGraphicOps ops;
    CDopeSheetObj* scene = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr;
    ops.AttachPalettes(m_paletteList, scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(static_cast<GR_DrawingAccess::FillType>(1));
    if (GR_Layer* layer = access.CreateLayerAbove(static_cast<GR_Layer::LayerType>(102), nullptr))
        for (GR_StrokeData const* stroke : m_strokes)
            access.Insert(*stroke, layer);
    access.EndOperations(true);
    access.SetCurrentDrawing(nullptr);
    return made ? made.release() : drawing;
}

// ---------------------------------------------------------------- runs

GR_VectorDrawingObj* IM_BmpVectorize::VectorizeAndCreateVectorDrawing(BM_Bitmap const* bitmap,
                                                                      bool& cancelled, UT_Progress* progress,
                                                                      UT_ComplexCommand* command,
                                                                      GR_VectorDrawingObj* target)
{
    if (!bitmap)
    {
        cancelled = true;
        return nullptr;
    }
    cancelled = false;
    m_colours.clear();
    bool const texture = GetType() == eWithTexture;
    if (texture)
        PrepareTexturePalette(*bitmap, command);
    else
        PrepareBwPalette(command);
    bool const processed = texture ? IM_ProcessAlphaImage(*bitmap) : IM_ProcessBwImage(*bitmap);
    if (!processed)
    {
        if (progress)
            progress->NextStep();
        return nullptr;
    }
    if (progress)
    {
        progress->PeekAndPump();
        if (progress->Cancelled())
        {
            cancelled = true;
            return nullptr;
        }
        progress->NextStep();
    }
    Vectorize();
    if (progress)
    {
        progress->PeekAndPump();
        if (progress->Cancelled())
        {
            cancelled = true;
            return nullptr;
        }
    }
    return InsertIntoDrawing(target);
}

bool IM_BmpVectorize::TraceBitmap(BM_Bitmap const* bitmap)
{
    if (!bitmap)
        return false;
    m_filterList.clear();
    CreateFilterList(GetFilterFlags(), m_filterList);
    m_colours.clear();
    bool const texture = GetType() == eWithTexture;
    if (texture ? !PrepareTexturePalette(*bitmap, nullptr) : !PrepareBwPalette(nullptr))
        return false;
    if (!(texture ? IM_ProcessAlphaImage(*bitmap) : IM_ProcessBwImage(*bitmap)))
        return false;
    Vectorize();
    return !m_strokes.empty();
}

GR_VectorDrawingObj* IM_BmpVectorize::VectorizeBitmap(BM_Bitmap const* bitmap)
{
    if (!bitmap)
        return nullptr;
    bool cancelled = false;
    return VectorizeAndCreateVectorDrawing(bitmap, cancelled, nullptr, nullptr, nullptr);
}

GR_VectorDrawingObj* IM_BmpVectorize::VectorizeBitmapDrawingObj(GR_BitmapDrawingObj* drawing)
{
    BM_ZVTBitmap* stored = drawing ? drawing->GetBitmap() : nullptr;
    BM_Bitmap const* bitmap = stored ? static_cast<BM_ZVTBitmap const*>(stored)->GetBitmap() : nullptr;
    if (!bitmap)
        return nullptr;
    m_sourceDrawing = drawing;
    GR_VectorDrawingObj* result = VectorizeBitmap(bitmap);
    m_sourceDrawing = nullptr;
    return result;
}

bool IM_BmpVectorize::GetPreview(QPixmap& pixmap, UT_Rect const& area, unsigned char threshold,
                                 unsigned int filterFlags, unsigned int type, UT_Progress* progress)
{
    // While the preview is built the palette's changes are not recorded: the preview leaves nothing behind.
    m_preview = true;
    bool const done = BuildPreview(pixmap, area, threshold, filterFlags, type, progress);
    m_preview = false;
    return done;
}

bool IM_BmpVectorize::BuildPreview(QPixmap& pixmap, UT_Rect const& area, unsigned char threshold,
                                   unsigned int filterFlags, unsigned int type, UT_Progress* progress)
{
    BM_Bitmap const* const bitmap = GetBitmap();
    if (!bitmap)
        return false;
    if (progress)
    {
        progress->setCaption(Tr("Preview"));
        progress->SetMsg(Tr("Preview"));
        progress->SetRange(0, 100, 50);
        progress->Show();
        progress->PeekAndPump();
        if (progress->Cancelled())
            return true;
    }
    bool const texture = type == eWithTexture;
    SetThreshold(texture ? kTextureThreshold : threshold);
    SetFilterFlags(filterFlags);
    SetType(texture ? eWithTexture : eBlackAndWhite);
    m_filterList.clear();
    CreateFilterList(filterFlags, m_filterList);
    m_colours.clear();
    if (texture)
        PrepareTexturePalette(*bitmap, nullptr);
    else
        PrepareBwPalette(nullptr);
    auto const removePalette = [this]
    {
        if (m_palette)
            m_palette->DeletePalette();
    };
    if (!(texture ? IM_ProcessAlphaImage(*bitmap) : IM_ProcessBwImage(*bitmap)))
    {
        removePalette();
        return true;
    }
    if (progress)
    {
        progress->NextStep();
        progress->PeekAndPump();
        if (progress->Cancelled())
        {
            removePalette();
            return true;
        }
    }
    Vectorize();
    if (!progress || !progress->Cancelled())
    {
        std::unique_ptr<GR_VectorDrawingObj> const drawing(InsertIntoDrawing(nullptr));
        int const width = std::max(0, area.right - area.left);
        int const height = std::max(0, area.bottom - area.top);
        if (drawing && width > 0 && height > 0)
        {
            SR_BitMapCanvasQImage canvas;
            SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
            VS_RGBA const white(255, 255, 255, 255);
            canvas.SetBackground(white);
            if (canvas.Create(static_cast<unsigned>(width), static_cast<unsigned>(height), 32))
            {
                canvas.SetWindowPos(0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
                CDopeSheetObj* const scene = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr;
                VS_RenderUtil::RenderDrawing(drawing.get(), scene, &canvas, white, &renderer, true, true);
                if (QImage const* const image = canvas.GetImage())
                    pixmap = QPixmap::fromImage(*image);
            }
        }
        if (progress)
            progress->NextStep();
    }
    removePalette();
    return true;
}

UT_ComplexCommand* IM_BmpVectorize::VectorizeBmpCommand(UT_Progress* progress, bool intoPageElement,
                                                        bool withUpdate)
{
    CAnimationSetObj* project = GetProject();
    if (!project)
        return nullptr;
    auto command = std::make_unique<UT_ComplexCommand>();
    DD_DropMode mode(DD_DropMode::eInsert);
    mode.m_reverseMode = 0;
    if (progress)
    {
        progress->setCaption(Tr("Bitmap Import"));
        progress->SetRange(0, static_cast<unsigned>(GetBitmapList().size()), 1);
        progress->SetMsg(Tr("Import"));
        progress->PeekAndPump();
        progress->Show();
        if (progress->Cancelled())
            return nullptr;
    }
    m_vectorizedCount = 0;
    m_filterList.clear();
    CreateFilterList(GetFilterFlags(), m_filterList);
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_DopeSheetId const sceneId = scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
    std::map<long, long>& ids = GetDrawingIdMap();
    std::map<int, int>& skips = GetFrameSkipMap();
    bool cancelled = false;
    for (BitmapEntry const& entry : GetBitmapList())
    {
        if (!entry.bitmap)
            continue;
        m_sourceDrawing = nullptr;
        int const frame = m_iterator.GetCurrentFrame();
        int skip = 0;
        auto skipAt = [&skips](int at)
        {
            auto const found = skips.find(at);
            return found == skips.end() ? 0 : found->second;
        };
        for (int k = skipAt(frame); k > 0; k = skipAt(frame + skip))
            skip += k;
        AS_COVisIdx const index = m_iterator.GetCurrentPos().m_idx;
        m_iterator.SetSelection(frame + skip, index, frame + skip, index);
        m_iterator.SetCurrentPos(frame + skip, index);
        if (intoPageElement)
        {
            // The strokes a page element's drawing receives are not yet recorded for undo: the run refuses
            // rather than change a drawing the user cannot get back.
            break;
        }
        else
        {
            for (unsigned i = 1; i <= entry.cells && !cancelled; ++i)
            {
                auto const mapped = ids.find(entry.drawingId);
                bool const newDrawing = entry.drawingId == -1 || mapped == ids.end() || mapped->second == -1;
                DC_CreateCellsCommand create(project, false, 1, newDrawing, m_iterator, mode, sceneId, true);
                UT_Command* inverse = create.Execute();
                if (!inverse)
                    continue;
                command->AddCommand(inverse);
                if (newDrawing)
                {
                    GR_VectorDrawingObj* drawing = VectorizeAndCreateVectorDrawing(
                        entry.bitmap, cancelled, progress, command.get(), nullptr);
                    if (cancelled)
                        break;
                    if (!drawing)
                        continue;
                    AS_DopeSheetDrawingObj* cell = m_iterator.GetDrawing();
                    if (!cell)
                    {
                        delete drawing;
                        continue;
                    }
                    cell->DeleteDrawing();
                    cell->SetDrawingObj(drawing);
                    if (entry.drawingId != -1 && (mapped == ids.end() || mapped->second == -1))
                        ids[entry.drawingId] = cell->GetDrawingId().GetId();
                }
                else if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_iterator.GetCurrentLevelPtr()))
                    level->SetCellDrawingId(DopeSheetDrawingId(static_cast<int>(mapped->second)),
                                            m_iterator.GetCurrentFrame());
                int const next = m_iterator.GetCurrentFrame() + 1;
                m_iterator.SetSelection(next, index, next, index);
                m_iterator.SetCurrentPos(next, index);
                ++m_vectorizedCount;
            }
        }
        if (cancelled || (progress && progress->Cancelled()))
            break;
    }
    m_sourceDrawing = nullptr;
    if (m_vectorizedCount == 0)
    {
        if (m_palette)
            m_palette->DeletePalette();
        return nullptr;
    }
    if (withUpdate)
    {
        auto* update = new DC_DopeSheetNotifyTiming(project, nullptr, AS_CellIterator(m_iterator));
        delete update->Execute();
        command->SetUpdateCommand(update);
    }
    return command.release();
}
