#include "TL_LayerKinds.h"

#include "AS_DrawingLevelObj.h"
#include "AS_SoundLevel.h"
#include "TL_GraphicToolbox.h"
#include "TL_IndexMapper.h"
#include "TL_VelmarLayerList.h"
#include "TL_Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TL_Bitmap TL_BoneLayer::m_image;
TL_Bitmap TL_PegLayer::m_image;
TL_Bitmap TL_SkeletonLayer::m_image;
TL_Bitmap TL_CameraLayer::m_image;
TL_Bitmap TL_EffectLayer::m_image;
TL_Bitmap TL_MediaLayer::m_image;
TL_Bitmap TL_SoundLayer::m_image;
TL_Bitmap TL_ElementLayer::m_animBitmapImage;
TL_Bitmap TL_ElementLayer::m_vectorImage;
TL_Bitmap TL_ElementLayer::m_animVectorImage;
std::map<int, TL_Bitmap> TL_GroupLayer::m_imageMap;
std::vector<TL_PegSymbol> TL_PegLayer::m_pegFrameSymbols;
std::vector<TL_PegSymbol> TL_SkeletonLayer::m_boneFrameSymbols;
std::vector<TL_ExposureSymbol> TL_ElementLayer::_symbols;

namespace
{

unsigned long const kLightGrey = TL_GraphicToolbox::Pack(192, 192, 192);
unsigned long const kWhite = TL_GraphicToolbox::Pack(255, 255, 255);
unsigned long const kBlack = 0;

bool IsOfKindZeroToEight(TL_Layer* parent)
{
    return parent != nullptr && parent->GetLayerType() <= 8;
}

// A kind's image, made through the layer's window the first time it is asked for.
TL_Bitmap* Loaded(TL_Bitmap& bitmap, TL_Layer const& layer, TL_BitmapImplementation::Predefined id)
{
    if (bitmap.GetImplementation() == nullptr && layer.GetBasicWindow() != nullptr)
        bitmap.SetImplementation(layer.GetBasicWindow()->CreateBitmapImplementation(id));
    return &bitmap;
}

void BuildPegCatalog(std::vector<TL_PegSymbol>& catalog)
{
    if (!catalog.empty())
        return;
    // Built whole at once: the tracks keep pointers into it.
    int const n = TL_PegSymbol::kFrameTypes;
    catalog.reserve(std::size_t(n * n * n * n));
    for (int i = 0; i < n * n * n * n; ++i)
        catalog.emplace_back(nullptr, static_cast<TL_PegSymbol::FrameType>(i % n),
                             static_cast<TL_PegSymbol::FrameType>(i / n % n),
                             static_cast<TL_PegSymbol::FrameType>(i / (n * n) % n),
                             static_cast<TL_PegSymbol::FrameType>(i / (n * n * n) % n));
}

TL_PegSymbol* PegEntry(std::vector<TL_PegSymbol>& catalog, int a, int b, int c, int d)
{
    BuildPegCatalog(catalog);
    int const n = TL_PegSymbol::kFrameTypes;
    if (a < 0 || b < 0 || c < 0 || d < 0 || a >= n || b >= n || c >= n || d >= n)
        return nullptr;
    return &catalog[static_cast<std::size_t>(a + n * b + n * n * c + n * n * n * d)];
}

// The loop region after the first cycle of keys, and the cycle marks.
void DrawLoopRegion(TL_GraphicToolbox* toolbox, TL_Layer const& layer, int x, int y, int cellWidth, bool grey,
                    int duration, TL_IndexMapper const& mapper, bool ceil)
{
    TL_Track const& track = layer.GetTrack();
    int const t = track.GetStartFrame();
    int const n = track.GetNumberOfFrames();
    if (n <= 0)
        return;
    unsigned long const fill = grey ? kLightGrey : TL_GraphicToolbox::CreateLighterColor(track.GetBarColor());
    unsigned long const lines = grey ? kWhite : kBlack;
    int const c0 = mapper.GetMappedIndex(t);
    int cols = 0;
    int w = 0;
    int step = 1;
    if (ceil)
    {
        cols = mapper.GetMappedIndexCeil(t + n) - c0;
        w = mapper.GetMappedIndexCeil(t + duration) - c0;
        step = w > 0 ? w : 1;
        int const loop = cols - w;
        if (loop == 0)
            return;
        toolbox->DrawSolidRectangle(x + (c0 + w) * cellWidth, y + 2, loop * cellWidth - 1, 14, fill);
        for (int offset = w; offset < cols; offset += step)
            toolbox->DrawLine(x + (c0 + offset) * cellWidth, y + 2, x + (c0 + offset) * cellWidth, y + 15,
                              lines);
        return;
    }
    cols = mapper.GetMappedIndex(t + n - 1) - c0 + 1;
    int const k = mapper.GetMappedIndex(t + duration - 1) - c0;
    w = k + 1;
    step = k > 0 ? k : 1;
    if (cols <= w)
        return;
    toolbox->DrawSolidRectangle(x + (c0 + w) * cellWidth, y + 2, (cols - w) * cellWidth - 1, 14, fill);
    for (int offset = w; offset < cols; offset += step)
        toolbox->DrawLine(x + (c0 + offset) * cellWidth, y + 2, x + (c0 + offset) * cellWidth, y + 15, lines);
}

} // namespace

TL_KeyframeDurationInterface::~TL_KeyframeDurationInterface() = default;

// --- keyframed kinds ---

TL_KeyframedLayer::TL_KeyframedLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible,
                                     bool hasChild, bool collapsed, bool showChildElements, int start,
                                     int frames, unsigned long barColour, bool hasBackground,
                                     unsigned long background, UT_String const& annotation, bool excluded,
                                     bool locked, int keyframeDuration, TL_VelmarLayerList* list)
    : TL_Layer(parent, name, depth, visible, hasChild, collapsed, showChildElements, start, frames, barColour,
               hasBackground, background, annotation, false, excluded, locked),
      m_keyframeDuration(keyframeDuration), m_list(list)
{
}

void TL_KeyframedLayer::DragStretchBarFromStart(int offset, PL_Keyboard::Flags flags, int start, int frames)
{
    TL_Layer::DragStretchBarFromStart(offset, flags, start, frames);
    if (flags.DragLoopMode())
        SetGhostColor(kGreenGhost);
}

void TL_KeyframedLayer::DragStretchBarFromEnd(int offset, PL_Keyboard::Flags flags, int start)
{
    TL_Layer::DragStretchBarFromEnd(offset, flags, start);
    if (flags.DragLoopMode() || m_keyframeDuration != GetTrack().GetNumberOfFrames())
        SetGhostColor(kGreenGhost);
}

void TL_KeyframedLayer::DropStretchBarFromEnd(int offset, PL_Keyboard::Flags flags)
{
    ClearGhost();
    int const n = std::abs(offset) + 1;
    if (flags.DragLoopMode() || m_keyframeDuration != GetTrack().GetNumberOfFrames())
        m_keyframeDuration = std::min(n, m_keyframeDuration);
    else
        m_keyframeDuration = n;
    m_keyframeDuration = std::max(m_keyframeDuration, 2);
}

void TL_KeyframedLayer::DropStretchBarFromStart(int offset, PL_Keyboard::Flags flags)
{
    ClearGhost();
    int const n = std::abs(offset) + 1;
    if (flags.DragLoopMode())
        m_keyframeDuration = std::min(n, m_keyframeDuration);
    else
        m_keyframeDuration = m_keyframeDuration + n - GetTrack().GetNumberOfFrames();
    m_keyframeDuration = std::max(m_keyframeDuration, 2);
}

void TL_KeyframedLayer::DropHandle(int offset, PL_Keyboard::Flags)
{
    ClearGhost();
    m_keyframeDuration = offset + 1;
    GetTrack().SetNumberOfFrames(std::max(GetTrack().GetNumberOfFrames(), m_keyframeDuration), true);
}

void TL_KeyframedLayer::ChildrenSpan(int& start, int& frames) const
{
    start = GetTrack().GetStartFrame();
    frames = GetTrack().GetNumberOfFrames();
    if (m_list == nullptr)
        return;
    int const row = m_list->GetIndexForLayer(*this);
    if (row < 0)
        return;
    start = m_list->GetChildsStartFrame(row);
    frames = m_list->GetChildsEndFrame(row) - start + 1;
}

void TL_KeyframedLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                                  int cellWidth, bool selected, TL_CellsSelection const& cells,
                                  bool showGhost, int first, int count, TL_IndexMapper const& mapper)
{
    int spanStart = 0;
    int spanFrames = 0;
    ChildrenSpan(spanStart, spanFrames);
    DrawMiniBar(toolbox, control, x, y, cellWidth, first, count, mapper, spanStart, spanFrames);
    DrawBackgroundTrack(toolbox, control, x, y, cellWidth, selected, cells, first, count, mapper, spanStart,
                        spanFrames);
    DrawLoopRegion(toolbox, *this, x, y, cellWidth, selected && !cells.IsCell(), m_keyframeDuration, mapper,
                   false);
    DrawTrackSymbols(toolbox, control, x, y, cellWidth, selected, cells, first, count, mapper);
    if (showGhost)
        DrawTrackGhost(toolbox, control, x, y, cellWidth, mapper);
}

TL_Bitmap* TL_BoneLayer::GetLayerImage() const
{
    return Loaded(m_image, *this, TL_BitmapImplementation::eBoneElement);
}

bool TL_BoneLayer::CanBeChildOf(TL_Layer* parent) const
{
    return IsOfKindZeroToEight(parent);
}

TL_Bitmap* TL_PegLayer::GetLayerImage() const
{
    return Loaded(m_image, *this, TL_BitmapImplementation::ePegElement);
}

bool TL_PegLayer::CanBeChildOf(TL_Layer* parent) const
{
    return IsOfKindZeroToEight(parent);
}

void TL_PegLayer::BuildSymbolCatalog()
{
    BuildPegCatalog(m_pegFrameSymbols);
}

TL_PegSymbol* TL_PegLayer::GetKeyFrameSymbol(TL_PegSymbol::FrameType centre, TL_PegSymbol::FrameType top,
                                             TL_PegSymbol::FrameType bottom, TL_PegSymbol::FrameType child)
{
    return PegEntry(m_pegFrameSymbols, centre, top, bottom, child);
}

TL_Bitmap* TL_SkeletonLayer::GetLayerImage() const
{
    return Loaded(m_image, *this, TL_BitmapImplementation::eSkeletonElement);
}

void TL_SkeletonLayer::BuildSymbolCatalog()
{
    BuildPegCatalog(m_boneFrameSymbols);
}

TL_PegSymbol* TL_SkeletonLayer::GetKeyFrameSymbol(TL_PegSymbol::FrameType centre, TL_PegSymbol::FrameType top,
                                                  TL_PegSymbol::FrameType bottom,
                                                  TL_PegSymbol::FrameType child)
{
    return PegEntry(m_boneFrameSymbols, centre, top, bottom, child);
}

// --- camera ---

TL_CameraLayer::TL_CameraLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible,
                               bool hasChild, bool collapsed, bool showChildElements, int start, int frames,
                               unsigned long barColour, bool hasBackground, unsigned long background,
                               UT_String const& annotation, bool special, bool excluded,
                               TL_VelmarLayerList* list)
    : TL_Layer(parent, name, depth, visible, hasChild, collapsed, showChildElements, start, frames, barColour,
               hasBackground, background, annotation, special, excluded, false),
      m_list(list)
{
}

TL_Bitmap* TL_CameraLayer::GetLayerImage() const
{
    return Loaded(m_image, *this, TL_BitmapImplementation::eCameraElement);
}

bool TL_CameraLayer::CanBeChildOf(TL_Layer* parent) const
{
    return IsOfKindZeroToEight(parent);
}

void TL_CameraLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                               int cellWidth, bool selected, TL_CellsSelection const& cells, bool showGhost,
                               int first, int count, TL_IndexMapper const& mapper)
{
    if (selected)
        DrawTrackSelectedCells(toolbox, control, x, y, cellWidth, cells, first, count, mapper);
    if (m_list != nullptr)
        DrawMiniBar(toolbox, control, x, y, cellWidth, first, count, mapper,
                    m_list->GetEffectiveExposureStartFrame(),
                    m_list->GetEffectiveExposureNumberOfFrames(false));
    TL_Layer::DrawTrack(toolbox, control, x, y, cellWidth, selected, cells, showGhost, first, count, mapper);
}

// --- effect ---

TL_EffectLayer::TL_EffectLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible,
                               bool hasChild, bool collapsed, bool showChildElements, int start, int frames,
                               unsigned long barColour, bool hasBackground, unsigned long background,
                               UT_String const& annotation, bool excluded, TL_VelmarLayerList* list,
                               int effectDuration, bool hasParameters, bool dynamic)
    : TL_Layer(parent, name, depth, visible, hasChild, collapsed, showChildElements, start, frames, barColour,
               hasBackground, background, annotation, false, excluded, false),
      m_list(list), m_effectDuration(effectDuration), m_hasParameters(hasParameters), m_dynamic(dynamic)
{
}

TL_Bitmap* TL_EffectLayer::GetLayerImage() const
{
    return Loaded(m_image, *this, TL_BitmapImplementation::eEffectElement);
}

bool TL_EffectLayer::CanBeChildOf(TL_Layer* parent) const
{
    return IsOfKindZeroToEight(parent);
}

TL_KeyFrameSymbol* TL_EffectLayer::GetKeyFrameSymbol()
{
    static TL_KeyFrameSymbol symbol(nullptr);
    return &symbol;
}

void TL_EffectLayer::DragStretchBarFromEnd(int offset, PL_Keyboard::Flags flags, int start)
{
    TL_Layer::DragStretchBarFromEnd(offset, flags, start);
    if (flags.DragLoopMode() || m_effectDuration != GetTrack().GetNumberOfFrames())
        SetGhostColor(kGreenGhost);
}

void TL_EffectLayer::DropStretchBarFromEnd(int offset, PL_Keyboard::Flags flags)
{
    ClearGhost();
    int const n = std::abs(offset) + 1;
    if (flags.DragLoopMode() || m_effectDuration != GetTrack().GetNumberOfFrames())
        m_effectDuration = std::min(n, m_effectDuration);
    else
        m_effectDuration = n;
    m_effectDuration = std::max(m_effectDuration, 2);
}

void TL_EffectLayer::DropStretchBarFromStart(int offset, PL_Keyboard::Flags)
{
    ClearGhost();
    m_effectDuration = std::max(m_effectDuration + std::abs(offset) + 1 - GetTrack().GetNumberOfFrames(), 2);
}

void TL_EffectLayer::DropHandle(int offset, PL_Keyboard::Flags)
{
    ClearGhost();
    m_effectDuration = offset + 1;
    GetTrack().SetNumberOfFrames(std::max(GetTrack().GetNumberOfFrames(), m_effectDuration), true);
}

void TL_EffectLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                               int cellWidth, bool selected, TL_CellsSelection const& cells, bool showGhost,
                               int first, int count, TL_IndexMapper const& mapper)
{
    if (selected)
        DrawTrackSelectedCells(toolbox, control, x, y, cellWidth, cells, first, count, mapper);
    int spanStart = GetTrack().GetStartFrame();
    int spanFrames = GetTrack().GetNumberOfFrames();
    if (m_list != nullptr)
    {
        int const row = m_list->GetIndexForLayer(*this);
        if (row >= 0)
        {
            spanStart = m_list->GetChildsStartFrame(row);
            spanFrames = m_list->GetChildsEndFrame(row) - spanStart + 1;
        }
    }
    DrawMiniBar(toolbox, control, x, y, cellWidth, first, count, mapper, spanStart, spanFrames);
    DrawBackgroundTrack(toolbox, control, x, y, cellWidth, selected, cells, first, count, mapper, first,
                        count);
    TL_Track const& track = GetTrack();
    int const t = track.GetStartFrame();
    int const n = track.GetNumberOfFrames();
    if (n > 0)
    {
        bool const withCells = selected && cells.IsCell();
        DrawLoopRegion(toolbox, *this, x, y, cellWidth, withCells, m_effectDuration, mapper, true);
        if (withCells)
        {
            int const c0 = mapper.GetMappedIndex(t);
            int const kc = mapper.GetMappedIndexCeil(t + m_effectDuration) - c0;
            int const s0 = mapper.GetMappedIndex(cells.GetStartCell());
            int const s1 = mapper.GetMappedIndex(cells.GetStartCell() + cells.GetNumberOfCells() - 1);
            int const l = c0 + kc;
            auto block = [&](int from, int to, unsigned long colour)
            {
                if (to - from >= 1)
                    toolbox->DrawSolidRectangle(x + from * cellWidth + 1, y + 2, (to - from) * cellWidth - 2,
                                                14, colour);
            };
            if (l > s0)
                block(s0, std::min(l, s1 + 1), kBlack);
            if (s1 >= l)
                block(std::max(l, s0), s1 + 1, kLightGrey);
            for (int column = s0; column < s1; ++column)
            {
                int const edge = x + (column + 1) * cellWidth - 1;
                toolbox->DrawLine(edge, y + 2, edge, y + 15, kWhite);
            }
        }
    }
    DrawTrackSymbols(toolbox, control, x, y, cellWidth, selected, cells, first, count, mapper);
    if (showGhost)
        DrawTrackGhost(toolbox, control, x, y, cellWidth, mapper);
}

// --- element ---

TL_ElementLayer::TL_ElementLayer(TL_VisualControl* parent, AS_DrawingLevelObj* level, UT_String const& name,
                                 int depth, bool visible, bool hasChild, bool collapsed,
                                 bool showChildElements, int start, int frames, unsigned long barColour,
                                 bool hasBackground, unsigned long background, bool excluded,
                                 bool bitmapLayer, bool locked, UT_String const& annotation)
    : TL_Layer(parent, name, depth, visible, hasChild, collapsed, showChildElements, start, frames, barColour,
               hasBackground, background, annotation, false, excluded, locked),
      m_level(level), m_bitmapLayer(bitmapLayer)
{
}

TL_Bitmap* TL_ElementLayer::GetLayerImage() const
{
    if (m_bitmapLayer)
        return Loaded(m_animBitmapImage, *this, TL_BitmapImplementation::eAnimImageElement);
    if (IsNote())
        return Loaded(m_vectorImage, *this, TL_BitmapImplementation::eVectorNoteElement);
    return Loaded(m_animVectorImage, *this, TL_BitmapImplementation::eAnimVectorElement);
}

bool TL_ElementLayer::CanBeChildOf(TL_Layer* parent) const
{
    return IsOfKindZeroToEight(parent);
}

bool TL_ElementLayer::GetToolTip(int frame, UT_String& text) const
{
    if (m_level == nullptr)
        return false;
    text = m_level->GetCellName(frame);
    return !text.empty();
}

void TL_ElementLayer::BuildSymbolCatalog()
{
    if (!_symbols.empty())
        return;
    _symbols.reserve(5);
    for (int type = 0; type < 5; ++type)
        _symbols.emplace_back(nullptr, static_cast<TL_ExposureSymbol::SymbolType>(type));
}

TL_ExposureSymbol* TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::SymbolType type)
{
    BuildSymbolCatalog();
    return type >= 0 && type < 5 ? &_symbols[static_cast<std::size_t>(type)] : nullptr;
}

void TL_ElementLayer::DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                                          int cellWidth, bool selected, TL_CellsSelection const& cells,
                                          int first, int count, TL_IndexMapper const& mapper, int, int)
{
    TL_Track const& track = GetTrack();
    int const n = track.GetNumberOfFrames();
    if (n == 0 && !selected)
        return;
    ClipToRange(mapper, track.GetStartFrame(), n, first, count);
    if (count > 0)
    {
        unsigned long const bar = track.GetBarColor();
        unsigned long const light =
            TL_GraphicToolbox::CreateLighterColor(TL_GraphicToolbox::CreateLighterColor(bar));
        unsigned long const dark =
            TL_GraphicToolbox::CreateDarkerColor(TL_GraphicToolbox::CreateDarkerColor(bar));
        int const v0 = first;
        int const v1 = first + count;
        for (auto const& [start, length] : track.GetBackgroundBoxes())
        {
            int s = start;
            int e = start + length;
            if ((s < v0 && e < v0) || (s > v1 && e > v1))
                continue;
            bool const clippedLeft = s < v0;
            bool const clippedRight = e > v1;
            if (clippedLeft)
                s = v0;
            if (clippedRight)
                e = v1;
            toolbox->DrawBox(x + s * cellWidth, y, (e - s) * cellWidth, TL_LAYER_HEIGHT, light, bar, dark,
                             !clippedLeft, !clippedRight, true, true, cellWidth);
        }
    }
    if (!selected)
        return;
    if (cells.IsCell())
        DrawTrackSelectedCells(toolbox, control, x, y, cellWidth, cells, first, count, mapper);
    else
        DrawSelectionBars(toolbox, x, y, cellWidth, first, count);
}

// --- group ---

TL_GroupLayer::TL_GroupLayer(TL_VisualControl* parent, int groupType, UT_String const& name, int depth,
                             bool visible, bool hasChild, bool collapsed, bool showChildElements, int start,
                             int frames, unsigned long barColour, bool hasBackground,
                             unsigned long background, UT_String const& annotation, bool excluded,
                             bool nextLayerFixed, TL_VelmarLayerList* list)
    : TL_Layer(parent, name, depth, visible, hasChild, collapsed, showChildElements, start, frames, barColour,
               hasBackground, background, annotation, true, excluded, false),
      m_groupType(groupType), m_nextLayerFixed(nextLayerFixed), m_list(list)
{
}

TL_Bitmap* TL_GroupLayer::GetLayerImage() const
{
    TL_BitmapImplementation::Predefined const id =
        m_groupType == 0   ? TL_BitmapImplementation::eSkinGroupElement
        : m_groupType == 1 ? TL_BitmapImplementation::eBoneGroupElement
                           : TL_BitmapImplementation::eEffectGroupElement;
    return Loaded(m_imageMap[id], *this, id);
}

void TL_GroupLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                              int cellWidth, bool selected, TL_CellsSelection const& cells, bool showGhost,
                              int first, int count, TL_IndexMapper const& mapper)
{
    if (selected)
        DrawTrackSelectedCells(toolbox, control, x, y, cellWidth, cells, first, count, mapper);
    if (m_list != nullptr)
    {
        int const row = m_list->GetIndexForLayer(*this);
        if (row >= 0)
        {
            int const start = m_list->GetChildsStartFrame(row);
            DrawMiniBar(toolbox, control, x, y, cellWidth, first, count, mapper, start,
                        m_list->GetChildsEndFrame(row) - start + 1);
        }
    }
    TL_Layer::DrawTrack(toolbox, control, x, y, cellWidth, selected, cells, showGhost, first, count, mapper);
}

// --- media ---

TL_MediaLayer::TL_MediaLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible,
                             bool hasChild, bool collapsed, bool showChildElements, int start, int frames,
                             unsigned long barColour, bool hasBackground, unsigned long background,
                             UT_String const& annotation, bool excluded, bool locked)
    : TL_Layer(parent, name, depth, visible, hasChild, collapsed, showChildElements, start, frames, barColour,
               hasBackground, background, annotation, false, excluded, locked)
{
}

TL_Bitmap* TL_MediaLayer::GetLayerImage() const
{
    return Loaded(m_image, *this, TL_BitmapImplementation::eMediaElement);
}

bool TL_MediaLayer::CanBeChildOf(TL_Layer* parent) const
{
    return IsOfKindZeroToEight(parent);
}

void TL_MediaLayer::DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                                        int cellWidth, bool selected, TL_CellsSelection const& cells,
                                        int first, int count, TL_IndexMapper const& mapper, int, int)
{
    TL_Track const& track = GetTrack();
    if (track.GetNumberOfFrames() == 0 && !selected)
        return;
    ClipToRange(mapper, track.GetStartFrame(), track.GetNumberOfFrames(), first, count);
    if (count > 0)
    {
        unsigned long const bar = track.GetBarColor();
        for (auto const& [start, length] : track.GetBackgroundBoxes())
            toolbox->DrawBox(x + start * cellWidth, y, length * cellWidth, TL_LAYER_HEIGHT,
                             TL_GraphicToolbox::CreateLighterColor(bar), bar,
                             TL_GraphicToolbox::CreateDarkerColor(bar), true, true, true, true, cellWidth);
    }
    if (!selected)
        return;
    if (cells.IsCell())
        DrawTrackSelectedCells(toolbox, control, x, y, cellWidth, cells, first, count, mapper);
    else
        DrawTrackSelectedCells(toolbox, control, x, y, cellWidth, TL_CellsSelection(first, count), first,
                               count, mapper);
}

// --- sound ---

TL_SoundLayer::TL_SoundLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible,
                             bool hasChild, bool collapsed, bool showChildElements, int start, int frames,
                             unsigned long barColour, bool hasBackground, unsigned long background,
                             UT_String const& annotation, bool excluded, AS_SoundLevel* level,
                             TL_VelmarLayerList* list)
    : TL_Layer(parent, name, depth, visible, hasChild, collapsed, showChildElements, start, frames, barColour,
               hasBackground, background, annotation, false, excluded, false),
      m_level(level), m_list(list)
{
}

TL_Bitmap* TL_SoundLayer::GetLayerImage() const
{
    return Loaded(m_image, *this, TL_BitmapImplementation::eSoundElement);
}

bool TL_SoundLayer::ShouldDrawBottomSelectionBar()
{
    return m_list == nullptr || !m_list->MustDrawSoundWaveforms();
}

int TL_SoundLayer::WaveHeight(std::vector<std::pair<char, char>> const& amplitudes, int lo, int hi)
{
    int peak = 0;
    for (int i = lo; i < hi; ++i)
    {
        auto const& pair = amplitudes[static_cast<std::size_t>(i)];
        int const mean = (static_cast<signed char>(pair.first) + static_cast<signed char>(pair.second)) / 2;
        peak = std::max(peak, std::abs(mean));
    }
    // A peak of 128 would make 13: the line stays inside its 12-pixel band.
    return std::min((peak * 13) >> 7, kMaxWaveHeight);
}

void TL_SoundLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                              int cellWidth, bool selected, TL_CellsSelection const& cells, bool showGhost,
                              int first, int count, TL_IndexMapper const& mapper)
{
    TL_Layer::DrawBackgroundTrack(toolbox, control, x, y, cellWidth, selected, cells, first, count, mapper,
                                  first, count);
    TL_Track const& track = GetTrack();
    int const t = track.GetStartFrame();
    int const n = track.GetNumberOfFrames();
    if (m_list != nullptr && m_list->MustDrawSoundWaveforms() && n > 0 && m_level != nullptr)
    {
        int const c0 = std::max(mapper.GetMappedIndex(t), first);
        int const c1 = std::min(mapper.GetMappedIndex(t + n - 1), first + count - 1);
        if (c0 <= c1)
        {
            int const pixels = (c1 - c0 + 1) * cellWidth;
            std::vector<std::pair<char, char>> amplitudes;
            bool stereo = false;
            m_level->GetWaveFormAmplitude(mapper.GetReverseMappedIndex(c0), mapper.GetReverseMappedIndex(c1),
                                          amplitudes, stereo);
            int const a = static_cast<int>(amplitudes.size());
            double const r = pixels > 0 ? static_cast<double>(a) / pixels : 0.0;
            unsigned long const colour = selected && cells.IsCell() ? kWhite : kBlack;
            for (int i = 0; i < pixels; ++i)
            {
                int lo = std::min(static_cast<int>(std::floor(i * r)), a);
                int hi = std::min(static_cast<int>(std::floor((i + 1) * r)), a);
                if (lo == hi && lo < a)
                    hi = lo + 1;
                int const height = WaveHeight(amplitudes, lo, hi);
                int const px = x + c0 * cellWidth + i;
                toolbox->DrawLine(px, y + 15, px, y + 15 - height, colour);
            }
        }
    }
    if (showGhost)
        DrawTrackGhost(toolbox, control, x, y, cellWidth, mapper);
}
