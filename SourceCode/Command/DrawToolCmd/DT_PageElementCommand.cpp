#include "DT_PageElementCommand.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PageLevelObj.h"
#include "CAnimationSetObj.h"
#include "CCanvasViewInterface.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "DT_CommandContext.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_Box2d.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_VectorDrawingObj.h"
#include "UT_Rect.h"

#include <algorithm>
#include <set>

namespace
{
AS_DrawingKey EmptyKey()
{
    return AS_DrawingKey(AS_DopeSheetId(-1), DopeSheetLevelId(-1), DopeSheetDrawingId(-1), UT_Id(-1));
}

CDopeSheetObj* SceneOf(AS_DopeSheetId const& id)
{
    if (CAnimationSetObj* const project = DT_CurrentProject())
        if (CDopeSheetObj* const scene = project->GetDopeSheet(id))
            return scene;
    CDopeSheetObj* const current = AS_GlobalCellIteratorObservable.GetDopeSheet();
    return current && current->GetDopeSheetId() == id ? current : nullptr;
}

// The page among a page level's exposed drawings that holds the element, as a key.
bool FindInPageLevel(AS_DopeSheetLevelObj* level, GR_PageElementObj const* element,
                     AS_DopeSheetId const& scene, AS_DrawingKey& key)
{
    auto* const pages = dynamic_cast<AS_PageLevelObj*>(level);
    if (!pages)
        return false;
    int const last = pages->ComputeMaxRange();
    for (int frame = 0; frame <= last; ++frame)
    {
        AS_DopeSheetDrawingObj* const cell = pages->GetDrawing(frame);
        auto* const page = cell ? dynamic_cast<GR_PageObj*>(cell->GetLoadedDrawingObj()) : nullptr;
        if (!page)
            continue;
        for (UT_Id const& id : page->GetOrderList())
            if (page->GetPageElementByID(id) == element)
            {
                key = AS_DrawingKey(scene, level->GetCommonLevelId(), cell->GetDrawingId(), id);
                return true;
            }
    }
    return false;
}

// One creation cascades from the last one while the user stays on the same page, for the whole run.
struct Cascade
{
    GR_PageObj const* lastPage = nullptr;
    int dx = 0;
    int dy = 0;
    int count = 0;
};

Cascade& SharedCascade()
{
    static Cascade cascade;
    return cascade;
}

// The visible part of the drawing view in model units, less a 30-unit strip along the last column and row.
GR_Box2d ViewBox(CGraphicOps const& ops)
{
    UT_Rect const& window = ops.GetWindowCoord();
    GR_Point2d topLeft;
    GR_Point2d bottomRight;
    ops.DeviceToModel(GR_Point2d(0.0, 0.0), topLeft);
    ops.DeviceToModel(GR_Point2d(window.Width(), window.Height()), bottomRight);
    GR_Box2d box;
    box.AddClosed(GR_Point2d(topLeft.x, bottomRight.y + 30.0));
    box.AddClosed(GR_Point2d(bottomRight.x - 30.0, topLeft.y));
    return box;
}

GR_Point2d RoundedToSingle(GR_Point2d const& p)
{
    return GR_Point2d(static_cast<float>(p.x), static_cast<float>(p.y));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The family's base.

DT_PageElementCommand::DT_PageElementCommand(AS_DopeSheetId const& scene, DT_DrawingToolManager* manager)
    : m_manager(manager), m_sceneId(scene), m_context(scene),
      m_toolSelection(DT_VectorDrawingCommand::StoreCurrentToolSelection(manager)),
      m_iterator(AS_GlobalCellIteratorObservable)
{
}

DT_PageElementCommand::~DT_PageElementCommand() = default;

void DT_PageElementCommand::RestoreContext()
{
    DT_RestoreSceneContext(m_context.GetSceneId());
}

std::unique_ptr<DB_MemFile> DT_PageElementCommand::TakeToolSelection() const
{
    return DT_VectorDrawingCommand::StoreCurrentToolSelection(m_manager);
}

void DT_PageElementCommand::PassOn(DT_PageElementCommand& inverse,
                                   std::unique_ptr<DB_MemFile> toolSelection) const
{
    inverse.m_iterator = m_iterator;
    inverse.m_toolSelection = std::move(toolSelection);
}

void DT_PageElementCommand::UpdateAndRestore(int state)
{
    if (!(AS_GlobalCellIteratorObservable.GetAbsoluteSelection() == m_iterator.GetAbsoluteSelection()))
        AS_GlobalCellIteratorObservable.CopySelection(m_iterator);
    AS_CellIteratorObserverData data(static_cast<AS_CellIteratorObserverData::State>(state));
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    if (m_toolSelection)
        DT_VectorDrawingCommand::RestoreCurrentToolSelection(m_manager, *m_toolSelection);
}

GR_PageObj* DT_PageElementCommand::GetPageObjPtr(AS_DrawingKey const& key)
{
    CDopeSheetObj* const scene = SceneOf(key.m_scene);
    auto* const level =
        scene ? dynamic_cast<AS_PageLevelObj*>(scene->GetLevelPtrByCommonId(key.m_level)) : nullptr;
    AS_DopeSheetDrawingObj* const cell = level ? level->GetDrawing(key.m_drawing) : nullptr;
    return cell ? dynamic_cast<GR_PageObj*>(cell->GetDrawingObj()) : nullptr;
}

GR_PageElementObj* DT_PageElementCommand::GetPageElementObjPtr(AS_DrawingKey const& key)
{
    GR_PageObj* const page = GetPageObjPtr(key);
    return page ? page->GetPageElementByID(key.m_id) : nullptr;
}

AS_DrawingKey DT_PageElementCommand::GetPageElementObjId(GR_PageElementObj const* element)
{
    AS_DrawingKey key = EmptyKey();
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    if (!scene || !element)
        return key;
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    AS_DopeSheetLevelObj* const current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (current && FindInPageLevel(current, element, sceneId, key))
        return key;
    if (AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder())
        for (int i = 0; i < order->GetSize(); ++i)
        {
            AS_DopeSheetLevelObj* const level = scene->GetLevelPtr(order->GetLevelId(i));
            if (level && level != current && FindInPageLevel(level, element, sceneId, key))
                return key;
        }
    return key;
}

DT_PageElementCommand::Keys DT_PageElementCommand::GetPageElementObjIds(Elements const& elements)
{
    Keys keys;
    keys.reserve(elements.size());
    for (GR_PageElementObj const* const element : elements)
        keys.push_back(GetPageElementObjId(element));
    return keys;
}

AS_DopeSheetId DT_PageElementCommand::CurrentSceneId()
{
    if (CAnimationSetObj* const project = DT_CurrentProject())
        if (CDopeSheetObj* const scene = project->GetCurrentDopeSheet())
            return scene->GetDopeSheetId();
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId(-1);
}

DT_PageElementCommand::Elements DT_PageElementCommand::SelectedElements(DT_DrawingSelection const& selection)
{
    Elements elements;
    for (auto const& [z, element] : selection.m_pageElements.m_byZOrder)
        elements.push_back(element);
    return elements;
}

// ---------------------------------------------------------------------------------------------------------
// Create.

DT_CreatePageElementCommand::DT_CreatePageElementCommand(AS_DopeSheetId const& scene, UT_Id const& styleId,
                                                         GR_PageObj* page, GR_VectorDrawingObj* drawing,
                                                         DT_DrawingToolManager* manager)
    : DT_PageElementCommand(scene, manager), m_styleId(styleId), m_drawing(drawing), m_page(page)
{
}

DT_CreatePageElementCommand::~DT_CreatePageElementCommand() = default;

void DT_CreatePageElementCommand::ResetCascade()
{
    SharedCascade() = Cascade();
}

UT_Command* DT_CreatePageElementCommand::Execute()
{
    if (!m_page)
        return nullptr;
    std::unique_ptr<DB_MemFile> selection = TakeToolSelection();
    GR_Box2d viewBox;
    if (m_manager)
        if (CCanvasViewInterface* const view = m_manager->GetDrawingView())
            viewBox = ViewBox(view->GetGrOps());

    m_created = m_page->CreatePageElement(m_drawing.release());
    m_created->SetStyleID(m_styleId, true);
    GR_Box2d const created = m_created->GetWorldBBox();
    double const w = created.GetWidth();
    double const h = created.GetHeight();

    // The default place: 2000 units wide with the element's proportions, its top edge at y = 1000; moved to
    // the view's centre when the view does not show it whole.
    double const height = w > 0.0 ? 2000.0 * h / w : 2000.0;
    GR_Box2d box;
    box.AddClosed(GR_Point2d(-1000.0, 1000.0));
    box.AddClosed(GR_Point2d(1000.0, 1000.0 - height));
    if (!viewBox.IsEmpty() && !viewBox.IsContaining(box))
    {
        GR_Point2d const centre = viewBox.GetCenter();
        box.SetEmpty();
        box.AddClosed(centre);
        box.AddClosed(GR_Point2d(centre.x + 2000.0, centre.y + height));
    }
    m_created->SetBBox(box);

    Cascade& cascade = SharedCascade();
    if (cascade.lastPage != m_page)
    {
        cascade.dx = 30;
        cascade.dy = -30;
        cascade.count = 0;
        cascade.lastPage = m_page;
    }
    else
    {
        GR_Point2d const corner = RoundedToSingle(GR_Point2d(created.GetMin().x, created.GetMax().y));
        m_created->AddTransformation(GR_Matrix2x3::CreateTranslate(GR_Vector2d(cascade.dx, cascade.dy)),
                                     false);
        GR_Point2d const moved(corner.x + cascade.dx, corner.y + cascade.dy);
        if (viewBox.IsContaining(moved))
        {
            cascade.dx += 30;
            cascade.dy -= 30;
        }
        else
        {
            cascade.count += 1;
            cascade.dx = 0;
            cascade.dy = -30 * cascade.count;
            if (!viewBox.IsContaining(GR_Point2d(corner.x, corner.y + cascade.dy)))
                cascade.dx = cascade.dy = cascade.count = 0;
        }
    }
    m_page->SetCurrentPageElement(m_created);
    UpdateAndRestore(AS_CellIteratorObserverData::ePageElementsChanged);

    auto* inverse = new DT_RemovePageElementCommand(m_sceneId, Elements{m_created}, m_manager);
    PassOn(*inverse, std::move(selection));
    return inverse;
}

// ---------------------------------------------------------------------------------------------------------
// Insert and remove.

DT_InsertPageElementCommand::DT_InsertPageElementCommand(AS_DopeSheetId const& scene,
                                                         Elements const& elements, GR_PageObj* page,
                                                         DT_DrawingToolManager* manager)
    : DT_PageElementCommand(scene, manager), m_page(page), m_elements(elements)
{
}

UT_Command* DT_InsertPageElementCommand::Execute()
{
    std::unique_ptr<DB_MemFile> selection = TakeToolSelection();
    Elements inserted;
    if (m_page)
        for (GR_PageElementObj* const element : m_elements)
            if (element && element->SetOwner(m_page, false) && m_page->AddPageElement(element, true))
                inserted.push_back(element);
    UpdateAndRestore(AS_CellIteratorObserverData::eSelectionChanged);
    auto* inverse = new DT_RemovePageElementCommand(m_sceneId, inserted, m_manager);
    PassOn(*inverse, std::move(selection));
    return inverse;
}

DT_RemovePageElementCommand::DT_RemovePageElementCommand(AS_DopeSheetId const& scene,
                                                         Elements const& elements,
                                                         DT_DrawingToolManager* manager)
    : DT_PageElementCommand(scene, manager), m_keys(GetPageElementObjIds(elements))
{
}

DT_RemovePageElementCommand::DT_RemovePageElementCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                                         DT_DrawingToolManager* manager)
    : DT_PageElementCommand(scene, manager), m_keys(keys)
{
}

UT_Command* DT_RemovePageElementCommand::Execute()
{
    std::unique_ptr<DB_MemFile> selection = TakeToolSelection();
    // The restore command stores the elements before they go.
    auto* inverse = new DT_RestorePageElementCommand(m_sceneId, m_keys, m_manager);
    for (AS_DrawingKey const& key : m_keys)
        if (GR_PageObj* const page = GetPageObjPtr(key))
            if (GR_PageElementObj* const element = page->GetPageElementByID(key.m_id))
                page->DeletePageElement(element);
    UpdateAndRestore(AS_CellIteratorObserverData::ePageElementsChanged);
    PassOn(*inverse, std::move(selection));
    return inverse;
}

DT_RestorePageElementCommand::DT_RestorePageElementCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                                           DT_DrawingToolManager* manager)
    : DT_PageElementCommand(scene, manager)
{
    std::vector<GR_PageObj*> pages;
    {
        CPersistentStore store(&m_stream, true);
        // Only the elements that exist are stored: a key naming nothing has nothing to bring back.
        std::vector<std::pair<AS_DrawingKey, GR_PageElementObj*>> found;
        for (AS_DrawingKey const& key : keys)
        {
            GR_PageObj* const page = GetPageObjPtr(key);
            GR_PageElementObj* const element = page ? page->GetPageElementByID(key.m_id) : nullptr;
            if (!element)
                continue;
            found.emplace_back(key, element);
            if (std::find(pages.begin(), pages.end(), page) == pages.end())
                pages.push_back(page);
        }
        store << static_cast<int>(found.size());
        for (auto const& [key, element] : found)
        {
            store.StoreObject(element);
            store << key;
        }
        store << static_cast<unsigned int>(pages.size());
        for (GR_PageObj* const page : pages)
        {
            page->StoreOrderList(store);
            store << page->GetCurrentPageElementID();
        }
    }
    m_stream.Reset();
}

int DT_RestorePageElementCommand::GetSize()
{
    return static_cast<int>(m_stream.GetLength()) + 96;
}

UT_Command* DT_RestorePageElementCommand::Execute()
{
    std::unique_ptr<DB_MemFile> selection = TakeToolSelection();
    Elements restored;
    m_stream.Reset();
    {
        CPersistentStore store(&m_stream, true);
        int count = 0;
        store >> count;
        std::vector<GR_PageObj*> pages;
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
            AS_DrawingKey key;
            store >> key;
            auto* const element = dynamic_cast<GR_PageElementObj*>(object.get());
            GR_PageObj* const page = element ? GetPageObjPtr(key) : nullptr;
            if (!page || !element->SetOwner(page, false) || !page->AddPageElement(element, false))
                continue;
            object.release();
            restored.push_back(element);
            if (std::find(pages.begin(), pages.end(), page) == pages.end())
                pages.push_back(page);
        }
        unsigned int stored = 0;
        store >> stored;
        for (unsigned int i = 0; i < stored && i < pages.size(); ++i)
        {
            pages[i]->UpdateOrderList(store);
            UT_Id current(-1);
            store >> current;
            pages[i]->SetCurrentPageElementByID(current);
        }
    }
    m_stream.Reset();
    UpdateAndRestore(AS_CellIteratorObserverData::ePageElementsChanged);
    auto* inverse = new DT_RemovePageElementCommand(m_sceneId, restored, m_manager);
    PassOn(*inverse, std::move(selection));
    return inverse;
}

// ---------------------------------------------------------------------------------------------------------
// Transform and styles.

DT_TransformPageElementCommand::DT_TransformPageElementCommand(AS_DopeSheetId const& scene,
                                                               Elements const& elements,
                                                               GR_Matrix2x3 const& matrix,
                                                               DT_DrawingToolManager* manager, bool contents)
    : DT_PageElementCommand(scene, manager), m_keys(GetPageElementObjIds(elements)), m_matrix(matrix),
      m_contents(contents)
{
}

DT_TransformPageElementCommand::DT_TransformPageElementCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                                               GR_Matrix2x3 const& matrix,
                                                               DT_DrawingToolManager* manager, bool contents)
    : DT_PageElementCommand(scene, manager), m_keys(keys), m_matrix(matrix), m_contents(contents)
{
}

UT_Command* DT_TransformPageElementCommand::Execute()
{
    std::unique_ptr<DB_MemFile> selection = TakeToolSelection();
    for (AS_DrawingKey const& key : m_keys)
        if (GR_PageElementObj* const element = GetPageElementObjPtr(key))
            element->AddTransformation(m_matrix, m_contents);
    UpdateAndRestore(AS_CellIteratorObserverData::eSelectionChanged);
    GR_Matrix2x3 inverseMatrix;
    inverseMatrix.MatrixInverse(m_matrix);
    auto* inverse =
        new DT_TransformPageElementCommand(m_sceneId, m_keys, inverseMatrix, m_manager, m_contents);
    PassOn(*inverse, std::move(selection));
    return inverse;
}

DT_ChangePageElementStyleCommand::DT_ChangePageElementStyleCommand(UT_Id const& styleId, Keys const& keys,
                                                                   AS_DopeSheetId const& scene,
                                                                   DT_DrawingToolManager* manager)
    : DT_PageElementCommand(scene, manager), m_keys(keys), m_styleId(styleId)
{
}

DT_ChangePageElementStyleCommand::DT_ChangePageElementStyleCommand(std::vector<UT_Id> const& styleIds,
                                                                   Keys const& keys,
                                                                   AS_DopeSheetId const& scene,
                                                                   DT_DrawingToolManager* manager)
    : DT_PageElementCommand(scene, manager), m_keys(keys), m_styleIds(styleIds), m_styleId(-1)
{
}

int DT_ChangePageElementStyleCommand::GetSize()
{
    return ToolSelectionLength();
}

UT_Command* DT_ChangePageElementStyleCommand::Execute()
{
    bool const single = m_styleIds.empty() && m_styleId.AsInt64() != -1;
    if (!single && m_styleIds.size() != m_keys.size())
        return nullptr;
    std::unique_ptr<DB_MemFile> selection = TakeToolSelection();
    std::vector<UT_Id> former;
    former.reserve(m_keys.size());
    for (std::size_t i = 0; i < m_keys.size(); ++i)
    {
        GR_PageElementObj* const element = GetPageElementObjPtr(m_keys[i]);
        former.push_back(element ? element->GetStyleID() : UT_Id(-1));
        if (element)
            element->SetStyleID(single ? m_styleId : m_styleIds[i], true);
    }
    UpdateAndRestore(AS_CellIteratorObserverData::eSelectionChanged);
    auto* inverse = new DT_ChangePageElementStyleCommand(former, m_keys, m_sceneId, m_manager);
    PassOn(*inverse, std::move(selection));
    return inverse;
}

DT_ChangePageElemPenStyleCommand::DT_ChangePageElemPenStyleCommand(
    AS_DopeSheetId const& scene, Elements const& elements, DT_DrawingToolManager* manager,
    std::vector<GR_PageElmPenStyle> const& pens)
    : DT_PageElementCommand(scene, manager), m_keys(GetPageElementObjIds(elements)), m_pens(pens)
{
}

DT_ChangePageElemPenStyleCommand::DT_ChangePageElemPenStyleCommand(
    AS_DopeSheetId const& scene, Keys const& keys, DT_DrawingToolManager* manager,
    std::vector<GR_PageElmPenStyle> const& pens)
    : DT_PageElementCommand(scene, manager), m_keys(keys), m_pens(pens)
{
}

UT_Command* DT_ChangePageElemPenStyleCommand::Execute()
{
    std::vector<GR_PageElmPenStyle> former;
    for (std::size_t i = 0; i < m_keys.size() && i < m_pens.size(); ++i)
    {
        GR_PageElementObj* const element = GetPageElementObjPtr(m_keys[i]);
        if (!element)
        {
            former.push_back(m_pens[i]);
            continue;
        }
        former.push_back(element->GetPenStyle());
        element->SetPenStyle(m_pens[i]);
        element->SetDirty(true);
    }
    UpdateAndRestore(AS_CellIteratorObserverData::ePageElementsChanged);
    // This inverse keeps the cell iterator of its own making and no tool selection.
    return new DT_ChangePageElemPenStyleCommand(m_sceneId, m_keys, m_manager, former);
}

// ---------------------------------------------------------------------------------------------------------
// Stacking.

DT_ChangePageElementZOrderCommand::DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene,
                                                                     Elements const& elements,
                                                                     DT_DrawingToolManager* manager,
                                                                     ZOrderAction action)
    : DT_PageElementCommand(scene, manager), m_action(action), m_keys(GetPageElementObjIds(elements))
{
}

DT_ChangePageElementZOrderCommand::DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene,
                                                                     Keys const& keys,
                                                                     DT_DrawingToolManager* manager,
                                                                     ZOrderAction action)
    : DT_PageElementCommand(scene, manager), m_action(action), m_keys(keys)
{
}

UT_Command* DT_ChangePageElementZOrderCommand::Execute()
{
    std::unique_ptr<DB_MemFile> selection = TakeToolSelection();
    auto* inverse = new DT_RestorePageElementZOrderCommand(m_sceneId, m_keys, m_manager, m_action);
    for (AS_DrawingKey const& key : m_keys)
    {
        GR_PageObj* const page = GetPageObjPtr(key);
        GR_PageElementObj* const element = page ? page->GetPageElementByID(key.m_id) : nullptr;
        if (!element)
            continue;
        switch (m_action)
        {
        case eBringToFront:
            page->BringToFront(element);
            break;
        case eBringForward:
            page->BringForward(element);
            break;
        case eSendBackward:
            page->SendBackward(element);
            break;
        case eSendToBack:
            page->SendToBack(element);
            break;
        }
    }
    UpdateAndRestore(AS_CellIteratorObserverData::ePageElementsChanged);
    PassOn(*inverse, std::move(selection));
    return inverse;
}

DT_RestorePageElementZOrderCommand::DT_RestorePageElementZOrderCommand(
    AS_DopeSheetId const& scene, Keys const& keys, DT_DrawingToolManager* manager,
    DT_ChangePageElementZOrderCommand::ZOrderAction action)
    : DT_PageElementCommand(scene, manager), m_keys(keys), m_action(action)
{
    std::set<GR_PageObj const*> met;
    {
        CPersistentStore store(&m_stream, true);
        store << static_cast<unsigned int>(keys.size());
        for (AS_DrawingKey const& key : keys)
        {
            store << key;
            GR_PageObj* const page = GetPageObjPtr(key);
            bool const first = page && met.insert(page).second;
            store << first;
            if (first)
                page->StoreOrderList(store);
        }
    }
    m_stream.Reset();
}

int DT_RestorePageElementZOrderCommand::GetSize()
{
    return static_cast<int>(m_stream.GetLength()) + 108;
}

UT_Command* DT_RestorePageElementZOrderCommand::Execute()
{
    auto* inverse = new DT_ChangePageElementZOrderCommand(m_sceneId, m_keys, m_manager, m_action);
    PassOn(*inverse, TakeToolSelection());
    m_stream.Reset();
    {
        CPersistentStore store(&m_stream, true);
        unsigned int count = 0;
        store >> count;
        for (unsigned int i = 0; i < count; ++i)
        {
            AS_DrawingKey key;
            bool first = false;
            store >> key >> first;
            if (!first)
                continue;
            if (GR_PageObj* const page = GetPageObjPtr(key))
                page->UpdateOrderList(store);
            else
            {
                // The page is gone: its stored order is read past, so the keys after it stay in step.
                GR_PageObj scratch;
                scratch.UpdateOrderList(store);
            }
        }
    }
    m_stream.Reset();
    UpdateAndRestore(AS_CellIteratorObserverData::ePageElementsChanged);
    return inverse;
}
