#include "AS_DrawingLevelObj.h"

#include "CM_PaletteList.h"
#include "CPersistentStore.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Files up to this version store the cells before the level's properties, with a level type after them.
constexpr int kOldCellsVersion = 31;
// The deformable flag is stored from this version on.
constexpr int kDeformableVersion = 65;
// A stored cell is at least its drawing id and an empty annotation.
constexpr unsigned int kMinCellBytes = 4 + 4;
// Strings of files up to this version are byte strings.
constexpr int kLastByteStringVersion = 40;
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
                                       AS_DopeSheetLevelType type, AS_CommonPegSource const* pegSource)
    : AS_BaseLevelElement(bank, id, type, pegSource)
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
    // Written in the form of the store's version, so that a store set to an older version is read back whole.
    bool const oldOrder = store.GetFileVersion() <= kOldCellsVersion;
    if (!oldOrder)
        AS_BaseLevelElement::PropertyStore(store);
    store << static_cast<unsigned int>(m_cells.size());
    for (std::size_t frame = 0; frame < m_cells.size(); ++frame)
        store << GetCell(static_cast<int>(frame));
    if (oldOrder)
    {
        store << static_cast<int>(GetLevelType().GetType());
        AS_BaseLevelElement::PropertyStore(store);
    }
    if (store.GetFileVersion() >= kDeformableVersion)
        store << IsDeformable();
}

void AS_DrawingLevelObj::PropertyLoad(CPersistentStore& store)
{
    int const version = store.GetFileVersion();
    bool const oldOrder = version <= kOldCellsVersion;
    if (!oldOrder)
        AS_BaseLevelElement::PropertyLoad(store, false, true);
    unsigned int const count = store.ReadCount(kMinCellBytes);
    ReadCells(store, count);
    if (oldOrder)
    {
        int discardedType = 0;
        store >> discardedType;
        AS_BaseLevelElement::PropertyLoad(store, false, true);
    }
    bool deformable = true;
    if (version >= kDeformableVersion)
        store >> deformable;
    SetDeformable(deformable);
}

void AS_DrawingLevelObj::ReadCells(CPersistentStore& store, unsigned int count)
{
    std::vector<DopeSheetDrawingId> cells;
    std::map<int, UT_String> annotations;
    if (store.GetFileVersion() <= kLastByteStringVersion)
    {
        // Old annotations are byte strings: read cell by cell.
        cells.reserve(count);
        for (unsigned int i = 0; i < count; ++i)
        {
            CDopeSheetCellObj cell;
            store >> cell;
            cells.push_back(cell.m_drawingId);
            if (!cell.m_annotation.empty())
                annotations[static_cast<int>(i)] = cell.m_annotation;
        }
    }
    else
    {
        // Columns run to thousands of cells: they are fetched in blocks. Every cell still to come takes at
        // least its id and its annotation's count, so asking for that much more never reads past the column.
        cells.resize(count);
        std::vector<unsigned char> block;
        std::size_t at = 0;
        auto need = [&](std::size_t bytes, unsigned int cellsAfter)
        {
            std::size_t const available = block.size() - at;
            if (available >= bytes)
                return;
            std::size_t const fetch =
                bytes - available + static_cast<std::size_t>(cellsAfter) * kMinCellBytes;
            block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(at));
            at = 0;
            std::size_t const old = block.size();
            block.resize(old + fetch);
            store.LoadBuffer(block.data() + old, static_cast<unsigned int>(fetch));
        };
        auto word = [&block, &at]()
        {
            std::uint32_t const value = static_cast<std::uint32_t>(block[at]) |
                                        static_cast<std::uint32_t>(block[at + 1]) << 8 |
                                        static_cast<std::uint32_t>(block[at + 2]) << 16 |
                                        static_cast<std::uint32_t>(block[at + 3]) << 24;
            at += 4;
            return value;
        };
        for (unsigned int i = 0; i < count; ++i)
        {
            unsigned int const after = count - i - 1;
            need(kMinCellBytes, after);
            cells[i] = DopeSheetDrawingId(static_cast<int>(word()));
            auto const units = static_cast<std::int32_t>(word());
            if (units == 0)
                continue;
            if (units < 0)
                store.FailPastEnd();
            store.RequireBytes(2ULL * static_cast<unsigned int>(units));
            need(2 * static_cast<std::size_t>(units), after);
            UT_String annotation(static_cast<std::size_t>(units), 0);
            for (std::int32_t u = 0; u < units; ++u, at += 2)
                annotation[static_cast<std::size_t>(u)] =
                    static_cast<UT_Char>(block[at] | block[at + 1] << 8);
            annotations[static_cast<int>(i)] = std::move(annotation);
        }
    }
    m_cells = std::move(cells);
    m_annotations = std::move(annotations);
}

void AS_DrawingLevelObj::Store(CPersistentStore& store) const
{
    AS_BaseLevelElement::Store(store);
    PropertyStore(store);
}

void AS_DrawingLevelObj::Load(CPersistentStore& store)
{
    SetColorContext(CM_PaletteList::FromContext(store.GetPalettes()), store.GetDopeSheetId());
    AS_BaseLevelElement::Load(store);
    // A level of this kind on another kind's data would hand its drawings to the wrong file service.
    if (!IsOwnBank(AS_ClonableLevel::GetCommon()))
        store.ThrowUnexpectedData();
    PropertyLoad(store);
    GetCommon()->SetCreator();
}

void AS_DrawingLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_BaseLevelElement::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_DrawingLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_BaseLevelElement::LoadWithoutCommon(store);
    PropertyLoad(store);
}

void AS_DrawingLevelObj::Accept(BaseVisitor& visitor)
{
    if (auto* own = dynamic_cast<Visitor<AS_DrawingLevelObj, void>*>(&visitor))
        own->Visit(*this);
    else
        AS_BaseLevelElement::Accept(visitor);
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
        if (m_cells[i].IsValid())
            return static_cast<int>(i);
    return 0;
}

int AS_DrawingLevelObj::LastFrame() const
{
    for (std::size_t i = m_cells.size(); i > 0; --i)
        if (m_cells[i - 1].IsValid())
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
    if (!IsDrawn(first))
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
    return m_cells[static_cast<std::size_t>(frame)];
}

CDopeSheetCellObj AS_DrawingLevelObj::GetCell(int frame) const
{
    CDopeSheetCellObj cell(GetCellDrawingId(frame));
    auto const found = m_annotations.find(frame);
    if (found != m_annotations.end())
        cell.m_annotation = found->second;
    return cell;
}

void AS_DrawingLevelObj::InsertCells(int frame, int count, DopeSheetDrawingId const& id)
{
    m_cells.insert(m_cells.begin() + frame, static_cast<std::size_t>(count), id);
    std::map<int, UT_String> shifted;
    for (auto& [at, text] : m_annotations)
        shifted[at >= frame ? at + count : at] = std::move(text);
    m_annotations = std::move(shifted);
}

void AS_DrawingLevelObj::EraseCells(int frame, int count)
{
    m_cells.erase(m_cells.begin() + frame, m_cells.begin() + frame + count);
    std::map<int, UT_String> shifted;
    for (auto& [at, text] : m_annotations)
        if (at < frame)
            shifted[at] = std::move(text);
        else if (at >= frame + count)
            shifted[at - count] = std::move(text);
    m_annotations = std::move(shifted);
}

void AS_DrawingLevelObj::EmptyRange(int frame, int count)
{
    std::fill(m_cells.begin() + frame, m_cells.begin() + frame + count, DopeSheetDrawingId());
    m_annotations.erase(m_annotations.lower_bound(frame), m_annotations.lower_bound(frame + count));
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
    std::fill(m_cells.begin() + frame, m_cells.begin() + frame + count, id);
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
    std::fill(m_cells.begin() + frame, m_cells.begin() + frame + count, id);
}

void AS_DrawingLevelObj::SetCellName(AS_MediaName const& name, int index, int frame, int count)
{
    if (index < 0 || index >= static_cast<int>(name.m_parts.size()))
        return;
    SetCellName(*std::next(name.m_parts.begin(), index), frame, count);
}

UT_String AS_DrawingLevelObj::GetCellAnnotation(int frame) const
{
    auto const found = m_annotations.find(frame);
    return found == m_annotations.end() ? UT_String() : found->second;
}

void AS_DrawingLevelObj::SetCellAnnotation(int frame, UT_String const& text)
{
    if (frame < 0 || frame >= static_cast<int>(m_cells.size()))
        return;
    if (text.empty())
        m_annotations.erase(frame);
    else
        m_annotations[frame] = text;
}

void AS_DrawingLevelObj::CreateCells(int frame, bool insert, int count)
{
    if (frame < 0 || count <= 0)
        return;
    int const size = static_cast<int>(m_cells.size());
    if (size < frame)
        Extend(frame + 1);
    if (insert)
        InsertCells(frame, count, DopeSheetDrawingId());
    else if (frame + count >= static_cast<int>(m_cells.size()))
    {
        EraseCells(frame, static_cast<int>(m_cells.size()) - frame);
        m_cells.resize(m_cells.size() + static_cast<std::size_t>(count));
    }
    else
        EmptyRange(frame, count);
}

void AS_DrawingLevelObj::DeleteCells(int first, int count, AS_CellDropMode const& mode)
{
    // The level's own transform keys in the range come with its element part; the cells go here.
    if (mode.IsDrawingTiming())
        DeleteCells(first, count, mode.GetReadMode() == 0);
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
    if (closeGap)
        EraseCells(frame, count);
    else
        EmptyRange(frame, count);
}

int AS_DrawingLevelObj::RunEnd(int frame) const
{
    int const size = static_cast<int>(m_cells.size());
    DopeSheetDrawingId const id = m_cells[static_cast<std::size_t>(frame)];
    int end = frame + 1;
    while (end < size && m_cells[static_cast<std::size_t>(end)] == id)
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
    DopeSheetDrawingId const id = m_cells[static_cast<std::size_t>(frame)];
    if (id.IsValid())
        while (frame > 0 && m_cells[static_cast<std::size_t>(frame - 1)] == id)
        {
            --frame;
            ++count;
        }
    first = frame;
    while (count > 0 && frame < static_cast<int>(m_cells.size()))
    {
        DopeSheetDrawingId const cell = m_cells[static_cast<std::size_t>(frame)];
        if (!cell.IsValid())
        {
            ++frame;
            --count;
            continue;
        }
        int const run = RunEnd(frame) - frame;
        count -= run;
        if (run > length)
            EraseCells(frame + length, run - length);
        else if (run < length)
            InsertCells(frame + run, length - run, cell);
        frame += length;
    }
    end = frame;
}

int AS_DrawingLevelObj::GetCurrentExposure(int& frame) const
{
    int const size = static_cast<int>(m_cells.size());
    if (frame < 0 || frame >= size)
        return 1;
    DopeSheetDrawingId const id = m_cells[static_cast<std::size_t>(frame)];
    if (id.IsValid())
    {
        while (frame > 0 && m_cells[static_cast<std::size_t>(frame - 1)] == id)
            --frame;
        return RunEnd(frame) - frame;
    }
    int end = frame;
    while (end < size && !IsDrawn(end))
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
    store << GetCell(frame);
}

void AS_DrawingLevelObj::LoadCell(CPersistentStore& store, int frame)
{
    CDopeSheetCellObj cell;
    store >> cell;
    if (frame < 0)
        return;
    Extend(frame + 1);
    m_cells[static_cast<std::size_t>(frame)] = cell.m_drawingId;
    SetCellAnnotation(frame, cell.m_annotation);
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
    if (!other)
        return;
    AS_BaseLevelElement::CloneData(other);
    other->m_cells = m_cells;
    other->m_annotations = m_annotations;
}

AS_DrawingLevelObj* AS_DrawingLevelObj::FinishClone(AS_DrawingLevelObj* clone, bool withData)
{
    CloneCore(clone);
    clone->SetColorContext(GetPalettes(), GetDopeSheetId());
    if (withData)
        CloneData(clone);
    return clone;
}

AS_DrawingLevelObj* AS_DrawingLevelObj::FinishDuplicate(AS_DrawingLevelObj* duplicate, bool withData)
{
    CloneCore(duplicate);
    duplicate->SetRootDir(GetRootDir());
    duplicate->SetColorContext(GetPalettes(), GetDopeSheetId());
    if (withData)
    {
        CloneData(duplicate);
        if (GetCommon())
            duplicate->GetCommon()->CloneDrawings(*GetCommon());
    }
    return duplicate;
}
