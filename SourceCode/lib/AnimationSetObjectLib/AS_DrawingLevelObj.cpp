#include "AS_DrawingLevelObj.h"

#include "CPersistentStore.h"
#include "GR_StreamChecks.h"

#include <algorithm>

namespace
{
// Files up to this version store the cells before the level's properties, with a level type after them.
constexpr int kOldCellsVersion = 31;
// The deformable flag is stored from this version on.
constexpr int kDeformableVersion = 65;
// A stored cell is at least its drawing id and an empty annotation.
constexpr unsigned long long kMinCellBytes = 4 + 4;
} // namespace

CPersistentStore& operator<<(CPersistentStore& store, CDopeSheetCellObj const& cell)
{
    return store << cell.m_drawingId << cell.m_annotation;
}

CPersistentStore& operator>>(CPersistentStore& store, CDopeSheetCellObj& cell)
{
    return store >> cell.m_drawingId >> cell.m_annotation;
}

AS_DrawingLevelObj::AS_DrawingLevelObj(AS_CommonDrawingLevel* bank, DopeSheetLevelId const& id,
                                       AS_DopeSheetLevelType type)
    : AS_ClonableLevel(bank, id, type)
{
}

AS_DrawingLevelObj::~AS_DrawingLevelObj() = default;

AS_CommonDrawingLevel* AS_DrawingLevelObj::GetCommon() const
{
    return static_cast<AS_CommonDrawingLevel*>(AS_ClonableLevel::GetCommon());
}

// --- storage ---

void AS_DrawingLevelObj::PropertyStore(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_cells.size());
    for (CDopeSheetCellObj const& cell : m_cells)
        store << cell;
    // Written in the form of the store's version, so that a store set to an older version is read back whole.
    if (store.GetFileVersion() <= kOldCellsVersion)
        store << static_cast<int>(GetLevelType().GetType());
    if (store.GetFileVersion() >= kDeformableVersion)
        store << m_deformable;
}

void AS_DrawingLevelObj::PropertyLoad(CPersistentStore& store)
{
    unsigned int const count = GR_ReadCount(store, kMinCellBytes);
    std::vector<CDopeSheetCellObj> cells(count);
    for (CDopeSheetCellObj& cell : cells)
        store >> cell;
    int const version = store.GetFileVersion();
    if (version <= kOldCellsVersion)
    {
        int discardedType = 0;
        store >> discardedType;
    }
    bool deformable = true;
    if (version >= kDeformableVersion)
        store >> deformable;
    m_cells = std::move(cells);
    m_deformable = deformable;
}

void AS_DrawingLevelObj::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_DrawingLevelObj::Load(CPersistentStore& store)
{
    SetColorContext(store.GetPalettes(), store.GetDopeSheetId());
    AS_ClonableLevel::Load(store);
    // A level of this kind on another kind's data would hand its drawings to the wrong file service.
    if (!IsOwnBank(AS_ClonableLevel::GetCommon()))
        GR_ThrowUnexpectedData(store);
    PropertyLoad(store);
    GetCommon()->SetCreator();
}

void AS_DrawingLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_DrawingLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    PropertyLoad(store);
}

void AS_DrawingLevelObj::Accept(BaseVisitor& visitor)
{
    if (auto* own = dynamic_cast<Visitor<AS_DrawingLevelObj, void>*>(&visitor))
        own->Visit(*this);
}

void AS_DrawingLevelObj::ClearModifiedFlag(bool recursive)
{
    if (GetCommon())
        GetCommon()->ClearModifiedFlag(recursive);
}

// --- frames ---

int AS_DrawingLevelObj::FirstFrame() const
{
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].m_drawingId.IsValid())
            return static_cast<int>(i);
    return 0;
}

int AS_DrawingLevelObj::LastFrame() const
{
    for (std::size_t i = m_cells.size(); i > 0; --i)
        if (m_cells[i - 1].m_drawingId.IsValid())
            return static_cast<int>(i - 1);
    return 0;
}

int AS_DrawingLevelObj::LastDrawableFrame() const
{
    return LastFrame();
}

int AS_DrawingLevelObj::Range() const
{
    if (m_cells.empty())
        return 0;
    int const first = FirstFrame();
    if (!m_cells[static_cast<std::size_t>(first)].m_drawingId.IsValid())
        return 0;
    return LastFrame() - first + 1;
}

int AS_DrawingLevelObj::ComputeMaxRange() const
{
    return m_cells.empty() ? 0 : static_cast<int>(m_cells.size()) - 1;
}

bool AS_DrawingLevelObj::IsEmpty(long first, long last)
{
    for (long f = std::max(0L, first); f <= last && f < static_cast<long>(m_cells.size()); ++f)
        if (GetDrawing(static_cast<int>(f)))
            return false;
    return true;
}

void AS_DrawingLevelObj::SetRootDir(PL_FileSpec const& folder)
{
    AS_ClonableLevel::SetRootDir(folder);
    if (GetCommon())
        GetCommon()->SetRoot(folder);
}

UT_String AS_DrawingLevelObj::GetExtension() const
{
    return GetCommon() ? GetCommon()->GetExtension() : UT_String();
}

UT_String AS_DrawingLevelObj::GetSubDir() const
{
    return GetCommon() ? GetCommon()->GetSubDir() : UT_String();
}

void AS_DrawingLevelObj::PurgeForDelete()
{
    // Clones still show the drawings: only the last user releases them.
    if (GetCommon() && GetCommon()->GetShareCount() == 1)
        GetCommon()->PurgeForDelete();
}

void AS_DrawingLevelObj::DeleteAllFiles()
{
    if (GetCommon())
        GetCommon()->DeleteAllDrawingFiles();
}

// --- cells ---

void AS_DrawingLevelObj::Extend(int size)
{
    if (size > static_cast<int>(m_cells.size()))
        m_cells.resize(static_cast<std::size_t>(size));
}

DopeSheetDrawingId AS_DrawingLevelObj::GetCellDrawingId(int frame) const
{
    if (frame < 0 || frame >= static_cast<int>(m_cells.size()))
        return DopeSheetDrawingId();
    return m_cells[static_cast<std::size_t>(frame)].m_drawingId;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::GetDrawing(int frame) const
{
    DopeSheetDrawingId const id = GetCellDrawingId(frame);
    return id.IsValid() ? GetDrawing(id) : nullptr;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::GetDrawing(DopeSheetDrawingId const& id) const
{
    return GetCommon() ? GetCommon()->GetDrawing(id) : nullptr;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::GetDrawing(UT_String const& name) const
{
    return GetCommon() ? GetCommon()->GetDrawing(name) : nullptr;
}

DopeSheetDrawingId AS_DrawingLevelObj::FindDrawing(UT_String const& name) const
{
    AS_DopeSheetDrawingObj const* drawing = GetDrawing(name);
    return drawing ? drawing->GetDrawingId() : DopeSheetDrawingId();
}

UT_String AS_DrawingLevelObj::GetCellName(int frame) const
{
    AS_DopeSheetDrawingObj const* drawing = GetDrawing(frame);
    return drawing ? drawing->GetName() : UT_String();
}

void AS_DrawingLevelObj::GetCellName(int frame, AS_MediaName& name) const
{
    name = AS_MediaName();
    name.m_name = GetLevelName();
    AS_DopeSheetDrawingObj const* drawing = GetDrawing(frame);
    name.m_parts.push_back(drawing ? drawing->GetNameSuffix() : UT_String());
}

void AS_DrawingLevelObj::GetNameCol(std::list<AS_MediaName>& names) const
{
    AS_CommonDrawingLevel* bank = GetCommon();
    if (!bank || bank->GetDrawingCount() == 0)
        return;
    std::vector<UT_String> suffixes;
    for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
        suffixes.push_back(it->second.GetNameSuffix());
    std::sort(suffixes.begin(), suffixes.end(), DrawingNameSortPred);
    AS_MediaName column;
    column.m_name = GetLevelName();
    column.m_parts.assign(suffixes.begin(), suffixes.end());
    names.push_back(column);
}

void AS_DrawingLevelObj::SetCellDrawingId(DopeSheetDrawingId const& id, int frame)
{
    SetCellDrawingId(id, frame, 1);
}

void AS_DrawingLevelObj::SetCellDrawingId(DopeSheetDrawingId const& id, int frame, int count)
{
    if (frame < 0 || count <= 0)
        return;
    Extend(frame + count);
    for (int f = frame; f < frame + count; ++f)
        m_cells[static_cast<std::size_t>(f)].m_drawingId = id;
}

void AS_DrawingLevelObj::SetCellName(UT_String const& name, int frame, int count)
{
    if (frame < 0 || count <= 0)
        return;
    Extend(frame + count);
    EmptyCells(frame, count);
    DopeSheetDrawingId const id = FindDrawing(name);
    if (!id.IsValid())
        return;
    for (int f = frame + count - 1; f >= frame; --f)
        m_cells[static_cast<std::size_t>(f)].m_drawingId = id;
}

void AS_DrawingLevelObj::SetCellName(AS_MediaName const& name, int index, int frame, int count)
{
    if (index < 0 || index >= static_cast<int>(name.m_parts.size()))
        return;
    SetCellName(*std::next(name.m_parts.begin(), index), frame, count);
}

UT_String AS_DrawingLevelObj::GetCellAnnotation(int frame) const
{
    if (frame < 0 || frame >= static_cast<int>(m_cells.size()))
        return UT_String();
    return m_cells[static_cast<std::size_t>(frame)].m_annotation;
}

void AS_DrawingLevelObj::SetCellAnnotation(int frame, UT_String const& text)
{
    if (frame < 0 || frame >= static_cast<int>(m_cells.size()))
        return;
    m_cells[static_cast<std::size_t>(frame)].m_annotation = text;
}

void AS_DrawingLevelObj::CreateCells(int frame, bool insert, int count)
{
    if (frame < 0 || count <= 0)
        return;
    int const size = static_cast<int>(m_cells.size());
    if (size < frame)
        Extend(frame + 1);
    auto const at = m_cells.begin() + frame;
    if (insert)
        m_cells.insert(at, static_cast<std::size_t>(count), CDopeSheetCellObj());
    else if (frame + count >= static_cast<int>(m_cells.size()))
    {
        m_cells.erase(at, m_cells.end());
        m_cells.resize(m_cells.size() + static_cast<std::size_t>(count));
    }
    else
        std::fill(at, at + count, CDopeSheetCellObj());
}

void AS_DrawingLevelObj::EmptyCells(int frame, int count)
{
    DeleteCells(frame, count, false);
}

void AS_DrawingLevelObj::DeleteCells(int frame, int count, bool closeGap)
{
    int const size = static_cast<int>(m_cells.size());
    if (frame < 0 || frame >= size || count <= 0)
        return;
    count = std::min(count, size - frame);
    auto const at = m_cells.begin() + frame;
    if (closeGap)
        m_cells.erase(at, at + count);
    else
        std::fill(at, at + count, CDopeSheetCellObj());
}

int AS_DrawingLevelObj::RunEnd(int frame) const
{
    int const size = static_cast<int>(m_cells.size());
    DopeSheetDrawingId const id = m_cells[static_cast<std::size_t>(frame)].m_drawingId;
    int end = frame + 1;
    while (end < size && m_cells[static_cast<std::size_t>(end)].m_drawingId == id)
        ++end;
    return end;
}

void AS_DrawingLevelObj::SetTiming(int frame, int count, int length, int& first, int& end)
{
    if (frame < 0 || frame >= static_cast<int>(m_cells.size()) || length <= 0)
    {
        first = end = -1;
        return;
    }
    DopeSheetDrawingId const id = m_cells[static_cast<std::size_t>(frame)].m_drawingId;
    if (id.IsValid())
        while (frame > 0 && m_cells[static_cast<std::size_t>(frame - 1)].m_drawingId == id)
        {
            --frame;
            ++count;
        }
    first = frame;
    while (count > 0 && frame < static_cast<int>(m_cells.size()))
    {
        CDopeSheetCellObj const cell = m_cells[static_cast<std::size_t>(frame)];
        if (!cell.m_drawingId.IsValid())
        {
            ++frame;
            --count;
            continue;
        }
        int const run = RunEnd(frame) - frame;
        count -= run;
        auto const runEnd = m_cells.begin() + frame + run;
        if (run > length)
            m_cells.erase(runEnd - (run - length), runEnd);
        else if (run < length)
            m_cells.insert(runEnd, static_cast<std::size_t>(length - run),
                           CDopeSheetCellObj(cell.m_drawingId));
        frame += length;
    }
    end = frame;
}

int AS_DrawingLevelObj::GetCurrentExposure(int& frame) const
{
    int const size = static_cast<int>(m_cells.size());
    if (frame < 0 || frame >= size)
        return 1;
    DopeSheetDrawingId const id = m_cells[static_cast<std::size_t>(frame)].m_drawingId;
    if (id.IsValid())
    {
        while (frame > 0 && m_cells[static_cast<std::size_t>(frame - 1)].m_drawingId == id)
            --frame;
        return RunEnd(frame) - frame;
    }
    int end = frame;
    while (end < size && !m_cells[static_cast<std::size_t>(end)].m_drawingId.IsValid())
        ++end;
    return end == size ? 1 : end - frame;
}

int AS_DrawingLevelObj::GetRangeTiming(int from, int to, std::vector<int>& lengths) const
{
    int f = from;
    while (f >= 0 && f < static_cast<int>(m_cells.size()) && f <= to)
    {
        int const length = GetCurrentExposure(f);
        lengths.push_back(length);
        f += length;
    }
    return f;
}

// --- drawings ---

bool AS_DrawingLevelObj::CanCreateDrawing()
{
    return true;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::CreateDopeSheetDrawingObj(UT_String const& name)
{
    AS_CommonDrawingLevel* bank = GetCommon();
    if (!bank)
        return nullptr;
    AS_DopeSheetDrawingObj* drawing = bank->CreateDrawing();
    drawing->Init(drawing->GetDrawingId(), bank);
    drawing->SetNameSuffix(name);
    return drawing;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::CreateDopeSheetDrawingObj()
{
    return GetCommon() ? CreateDopeSheetDrawingObj(GetCommon()->GetNextDrawingName()) : nullptr;
}

DopeSheetDrawingId AS_DrawingLevelObj::CreateDrawing(UT_String const& name)
{
    AS_DopeSheetDrawingObj const* drawing = CreateDopeSheetDrawingObj(name);
    return drawing ? drawing->GetDrawingId() : DopeSheetDrawingId();
}

DopeSheetDrawingId AS_DrawingLevelObj::CreateDrawing()
{
    AS_DopeSheetDrawingObj const* drawing = CreateDopeSheetDrawingObj();
    return drawing ? drawing->GetDrawingId() : DopeSheetDrawingId();
}

void AS_DrawingLevelObj::DeleteDrawing(DopeSheetDrawingId const& id)
{
    if (GetCommon())
        GetCommon()->DeleteDrawing(id);
}

void AS_DrawingLevelObj::LockDrawing(DopeSheetDrawingId const& id, bool locked)
{
    if (AS_DopeSheetDrawingObj* drawing = GetDrawing(id))
        drawing->LockDrawing(locked);
}

void AS_DrawingLevelObj::CopyPivotToDrawing(GR_DrawingObj*) {}

void AS_DrawingLevelObj::SetColorContext(CM_PaletteList* palettes, AS_DopeSheetId const& scene)
{
    m_palettes = palettes;
    m_scene = scene;
    if (GetCommon())
        GetCommon()->SetColorContext(palettes, scene);
}

void AS_DrawingLevelObj::StoreCell(CPersistentStore& store, int frame) const
{
    if (frame >= 0 && frame < static_cast<int>(m_cells.size()))
        store << m_cells[static_cast<std::size_t>(frame)];
    else
        store << CDopeSheetCellObj();
}

void AS_DrawingLevelObj::LoadCell(CPersistentStore& store, int frame)
{
    CDopeSheetCellObj cell;
    store >> cell;
    if (frame < 0)
        return;
    Extend(frame + 1);
    m_cells[static_cast<std::size_t>(frame)] = cell;
}

void AS_DrawingLevelObj::StoreDrawing(CPersistentStore& store, DopeSheetDrawingId const& id)
{
    if (GetCommon())
        GetCommon()->StoreDrawing(store, id);
}

DopeSheetDrawingId AS_DrawingLevelObj::LoadDrawing(CPersistentStore& store)
{
    return GetCommon() ? GetCommon()->LoadDrawing(store) : DopeSheetDrawingId();
}

void AS_DrawingLevelObj::CloneData(AS_DrawingLevelObj* other) const
{
    if (other)
        other->m_cells = m_cells;
}
