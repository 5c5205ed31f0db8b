#include "AS_DopeSheetKeptPart.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_DrawingLevelObj.h"
#include "CGraphicOps.h"
#include "GR_DrawingObj.h"
#include "VS_Canvas.h"
#include "VS_CanvasLayerApart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::uint64_t AddressOf(void const* pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

std::uint64_t BitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void AddMatrix(std::vector<std::uint64_t>& key, VS_Matrix const& matrix)
{
    for (float const value : matrix.m)
        key.push_back(BitsOf(value));
}
} // namespace

std::size_t AS_DopeSheetKeptPart::GetBytes() const
{
    if (!m_canvas)
        return 0;
    auto const* const layers = dynamic_cast<VS_CanvasLayerApart const*>(m_canvas);
    return m_canvas->PictureSoFarBytes() + (layers ? layers->LayerApartBytes() : 0);
}

void AS_DopeSheetKeptPart::DropLayer(VS_Canvas* canvas)
{
    if (auto* const layers = dynamic_cast<VS_CanvasLayerApart*>(canvas))
        layers->DropLayerApart();
    m_layerValid = false;
    m_layerKeys.clear();
    m_layerKeys.shrink_to_fit();
    m_layerCommon.clear();
}

void AS_DopeSheetKeptPart::Drop(VS_Canvas* canvas)
{
    if (canvas)
        canvas->DropPictureSoFar();
    DropLayer(canvas);
    m_layerRefused = false;
    m_valid = false;
    m_keptEntries.clear();
    m_keptEntries.shrink_to_fit();
    m_keptCommon.clear();
}

AS_DopeSheetKeptPart::Key AS_DopeSheetKeptPart::CommonKey(AS_DopeSheetRenderer const& renderer,
                                                          CGraphicOps const& ops, VS_Canvas& canvas,
                                                          AS_DopeSheetRenderData const& data)
{
    Key key;
    VS_RGBA const background = canvas.GetBackground();
    key.insert(key.end(),
               {AddressOf(&canvas), std::uint64_t(background.r), std::uint64_t(background.g),
                std::uint64_t(background.b), std::uint64_t(background.a),
                std::uint64_t(canvas.GetSmoothing()), std::uint64_t(canvas.GetTransparency()),
                std::uint64_t(canvas.IsDepthModeEnabled()), std::uint64_t(canvas.IsDepthClippingEnabled())});
    UT_Rect const& window = ops.GetWindowCoord();
    key.insert(key.end(),
               {std::uint64_t(std::int64_t(window.left)), std::uint64_t(std::int64_t(window.top)),
                std::uint64_t(std::int64_t(window.right)), std::uint64_t(std::int64_t(window.bottom))});
    AddMatrix(key, ops.GetProjectionMatrix());
    AddMatrix(key, ops.GetViewMatrix());
    AddMatrix(key, ops.GetModelMatrix());
    key.insert(key.end(), {AddressOf(ops.GetColorTransform()), std::uint64_t(ops.IsDefaultColorTransform()),
                           std::uint64_t(ops.m_outline), std::uint64_t(ops.m_reverseOrder),
                           std::uint64_t(ops.IsInDrawingMode()), AddressOf(ops.m_deformation),
                           AddressOf(data.m_paletteList), std::uint64_t(std::int64_t(data.m_frame))});
    key.insert(key.end(), {std::uint64_t(renderer.m_drawMotionPoints),
                           std::uint64_t(renderer.m_displayPivotPath),
                           std::uint64_t(renderer.m_displayPegGhosts),
                           std::uint64_t(renderer.m_displayPegTicks),
                           std::uint64_t(renderer.m_translucentPegs),
                           std::uint64_t(renderer.m_smoothTranslucent),
                           std::uint64_t(renderer.m_transparency),
                           std::uint64_t(renderer.m_noSelectionHighlight),
                           std::uint64_t(renderer.m_inMediaLink),
                           std::uint64_t(std::int64_t(renderer.m_currentLevelMode)),
                           std::uint64_t(renderer.m_drawCurrentLevel),
                           std::uint64_t(std::int64_t(renderer.m_flattenDepth)),
                           std::uint64_t(renderer.m_pickShadow),
                           std::uint64_t(renderer.m_inShadow),
                           AddressOf(renderer.m_viewCamera),
                           AddressOf(renderer.m_defaultCamera),
                           AddressOf(renderer.m_currentLevel),
                           AddressOf(renderer.m_currentCanvas),
                           AddressOf(renderer.m_drawingDrawer),
                           AddressOf(renderer.m_shadowLevel),
                           std::uint64_t(std::int64_t(AS_GlobalCellIteratorObservable.GetSelectionKind()))});
    return key;
}

bool AS_DopeSheetKeptPart::EntryKey(AS_DopeSheetRenderer const& renderer, AS_DopeSheetRenderData const& data,
                                    LevelInfo const& entry, Key& key)
{
    key.clear();
    AS_DopeSheetLevelObj* const level = entry.m_level;
    // An entry of the picture's own render data names that data as its nested one.
    if (!level || (entry.m_nestedData && entry.m_nestedData != &data) || entry.m_deformation ||
        entry.m_boneCol)
        return false;
    // Only drawings: a peg's or a camera's gizmo is drawn from its functions, which a drag changes without
    // the entry's matrices telling.
    auto const type = level->GetLevelType().GetType();
    if (type != AS_DopeSheetLevelType::eVectorDrawing && type != AS_DopeSheetLevelType::eBitmapDrawing)
        return false;
    bool const current = renderer.m_currentLevel && level == renderer.m_currentLevel;
    // The current drawing drawn on top by the tools, or replayed from the drawing view, is not the level's.
    if (current && renderer.m_currentLevelMode != 1)
        return false;
    key.insert(key.end(),
               {AddressOf(level), std::uint64_t(type), std::uint64_t(std::int64_t(entry.m_index)),
                std::uint64_t(std::int64_t(entry.m_frame)), std::uint64_t(std::int64_t(entry.m_groupKey)),
                std::uint64_t(entry.m_editingInside), std::uint64_t(std::int64_t(entry.m_primeOrder)),
                std::uint64_t(entry.CalculatePrimeOrder()), std::uint64_t(entry.NeedDepthClipping()),
                std::uint64_t(entry.m_boneAtRest), std::uint64_t(entry.m_showRoot), std::uint64_t(current),
                std::uint64_t(AS_GlobalCellIteratorObservable.IsLevelSelected(level->GetLevelId()))});
    AddMatrix(key, entry.m_matrix);
    AddMatrix(key, entry.m_pegMatrix);
    AddMatrix(key, entry.m_shadowMatrix);
    for (int c = 0; c < 4; ++c)
        key.insert(key.end(), {BitsOf(entry.m_multColor[c]), BitsOf(entry.m_addColor[c])});
    auto* const drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    if (!drawingLevel)
        return false;
    AS_DopeSheetDrawingObj* const cell = drawingLevel->GetDrawing(entry.m_frame);
    GR_DrawingObj* const content = cell ? cell->GetDrawingObj() : nullptr;
    key.insert(key.end(),
               {AddressOf(cell), AddressOf(content), content ? content->GetModificationStamp() : 0u});
    return true;
}

bool AS_DopeSheetKeptPart::OnePlane(CGraphicOps const& ops, std::vector<LevelInfo const*> const& entries,
                                    std::size_t keyed)
{
    // A view that looks at the plane askew gives its points depths of their own, which drawings of that
    // plane in another order need not meet alike.
    VS_Matrix const& view = ops.GetViewMatrix();
    if (keyed == 0 || view.m[2] != 0.0f || view.m[6] != 0.0f)
        return false;
    VS_Matrix const& first = entries[0]->m_matrix;
    bool const clipping = entries[0]->NeedDepthClipping();
    // Flat in the drawings' plane: every fragment drawn gets the plane's one depth.
    auto const inPlane = [&first](VS_Matrix const& m)
    { return m.m[2] == 0.0f && m.m[6] == 0.0f && m.m[10] == first.m[10] && m.m[14] == first.m[14]; };
    for (std::size_t i = 0; i < keyed; ++i)
    {
        LevelInfo const& entry = *entries[i];
        // Drawings of the ordinary order, all depth-tested alike, in one plane: each passes the depth test
        // (if any) over the others wherever it would over nothing.
        if (entry.CalculatePrimeOrder() != 1 || entry.NeedDepthClipping() != clipping ||
            !inPlane(entry.m_matrix))
            return false;
    }
    // What is depth-tested after them lies in their plane too: it passes over their depth as over none, so
    // that the depth the layer keeps to itself is not missed.
    for (std::size_t i = keyed; i < entries.size(); ++i)
        if (entries[i]->NeedDepthClipping() && !inPlane(entries[i]->m_matrix))
            return false;
    return true;
}

void AS_DopeSheetKeptPart::Begin(AS_DopeSheetRenderer const& renderer, CGraphicOps const& ops,
                                 VS_Canvas& canvas, AS_DopeSheetRenderData const& data,
                                 std::vector<LevelInfo const*> const& entries, std::size_t& start,
                                 std::size_t& keepAt, std::size_t& layerAt, std::size_t& layerEnd,
                                 bool& makeLayer)
{
    start = 0;
    keepAt = kNone;
    layerAt = kNone;
    layerEnd = 0;
    makeLayer = false;
    Key common = CommonKey(renderer, ops, canvas, data);
    std::vector<Key> keys(entries.size());
    std::size_t keyed = 0;
    while (keyed < entries.size() && EntryKey(renderer, data, *entries[keyed], keys[keyed]))
        ++keyed;

    bool const serves = m_valid && m_canvas == &canvas && common == m_keptCommon && m_keptAt <= keyed &&
                        std::equal(m_keptEntries.begin(), m_keptEntries.end(), keys.begin());
    if (serves && canvas.GiveBackPictureSoFar())
    {
        start = m_keptAt;
        ++m_giveBacks;
    }
    else if (m_valid)
    {
        // Something the copy holds changed: it serves no later picture of this drag either.
        if (m_canvas == &canvas)
            canvas.DropPictureSoFar();
        m_valid = false;
    }

    // A copy is made where this picture first differs from the last one: what lies before stayed.
    if (start == 0 && m_keeping && m_haveLast && m_canvas == &canvas && common == m_common)
    {
        std::size_t const limit = std::min(keyed, m_keyed);
        std::size_t same = 0;
        while (same < limit && keys[same] == m_entries[same])
            ++same;
        if (same > 0)
            keepAt = same;
    }
    // The last part: laid over the picture while its entries stay as the layer holds them, made where this
    // picture ends as the last one did after something before changed.
    bool const layers = dynamic_cast<VS_CanvasLayerApart*>(&canvas) != nullptr;
    bool const plane = layers && !m_layerRefused && OnePlane(ops, entries, keyed);
    if (m_layerValid)
    {
        std::size_t const count = m_layerKeys.size();
        if (plane && m_canvas == &canvas && common == m_layerCommon && count < keyed &&
            keyed - count > start &&
            std::equal(m_layerKeys.begin(), m_layerKeys.end(), keys.begin() + std::ptrdiff_t(keyed - count)))
        {
            layerAt = keyed - count;
            layerEnd = keyed;
            ++m_layersLaid;
        }
        else
        {
            DropLayer(m_canvas == &canvas ? &canvas : nullptr);
        }
    }
    if (layerAt == kNone && plane && m_keeping && m_haveLast && m_canvas == &canvas && common == m_common)
    {
        std::size_t const limit = std::min(keyed, m_keyed);
        std::size_t same = 0;
        while (same < limit && keys[same] == m_entries[same])
            ++same;
        std::size_t alike = 0;
        while (alike < limit && keys[keyed - 1 - alike] == m_entries[m_keyed - 1 - alike])
            ++alike;
        std::size_t const at = keyed - alike;
        // Only behind entries that changed, and after those given back.
        if (alike > 0 && same < at && at > start)
        {
            layerAt = at;
            layerEnd = keyed;
            makeLayer = true;
        }
    }
    m_canvas = &canvas;
    m_common = std::move(common);
    m_entries = std::move(keys);
    m_keyed = keyed;
    m_haveLast = true;
}

void AS_DopeSheetKeptPart::Layered(bool made, std::size_t layerAt)
{
    if (!made)
    {
        // Its pixels serve no picture: they go now, not with the drag.
        DropLayer(m_canvas);
        m_layerRefused = true;
        return;
    }
    m_layerValid = layerAt < m_keyed;
    if (!m_layerValid)
        return;
    m_layerCommon = m_common;
    m_layerKeys.assign(m_entries.begin() + std::ptrdiff_t(layerAt),
                       m_entries.begin() + std::ptrdiff_t(m_keyed));
    ++m_layersMade;
}

void AS_DopeSheetKeptPart::LayerNotLaid(VS_Canvas& canvas)
{
    DropLayer(&canvas);
}

void AS_DopeSheetKeptPart::Keep(VS_Canvas& canvas, std::size_t at)
{
    m_valid = at <= m_keyed && canvas.KeepPictureSoFar();
    if (!m_valid)
        return;
    m_keptAt = at;
    m_keptCommon = m_common;
    m_keptEntries.assign(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(at));
    ++m_keeps;
}
