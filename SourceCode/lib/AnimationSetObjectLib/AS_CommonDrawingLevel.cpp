#include "AS_CommonDrawingLevel.h"

#include "CDatabaseManager.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_StoreTemplates.h"
#include "GR_DrawingObj.h"

#include <climits>

namespace
{
// A stored record is at least its id, an empty suffix, the drawing id and two flags.
constexpr unsigned long long kMinRecordBytes = 4 + 4 + 4 + 1 + 1;

bool IsRefusedUnit(UT_Char unit)
{
    return unit < 0x20 || unit == u'/' || unit == u'\\' || unit == u':' || unit == u'?' || unit == u'*';
}
} // namespace

AS_CommonDrawingLevel::AS_CommonDrawingLevel(UT_String const& name, AS_CommonLevelId const& id)
    : AS_CommonLevel(name, id)
{
}

AS_CommonDrawingLevel::~AS_CommonDrawingLevel() = default;

void AS_CommonDrawingLevel::Load(CPersistentStore& store)
{
    m_palettes = CM_PaletteList::FromContext(store.GetPalettes());
    m_scene = store.GetDopeSheetId();
    AS_CommonLevel::Load(store);
    unsigned int count = 0;
    store >> m_nextId >> count;
    store.RequireBytes(static_cast<unsigned long long>(count) * kMinRecordBytes);
    for (unsigned int i = 0; i < count; ++i)
    {
        DopeSheetDrawingId id;
        store >> id;
        AS_DopeSheetDrawingObj& record = m_drawings[id];
        record.Load(store);
        record.SetCreator(this);
    }
}

void AS_CommonDrawingLevel::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    store << m_nextId << static_cast<unsigned int>(m_drawings.size());
    for (auto& [id, record] : m_drawings)
    {
        store << id;
        record.Store(store);
    }
}

void AS_CommonDrawingLevel::SetLevelName(UT_String const& name)
{
    if (name == GetLevelName())
        return;
    for (auto& entry : m_drawings)
        entry.second.Rename();
    AS_CommonLevel::SetLevelName(name);
}

void AS_CommonDrawingLevel::ClearModifiedFlag(bool)
{
    for (auto& entry : m_drawings)
        entry.second.ClearDrawingModifiedFlag();
}

UT_String AS_CommonDrawingLevel::GetDrawingBaseName() const
{
    return GetLevelName();
}

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::InsertDrawing(DopeSheetDrawingId const& id)
{
    AS_DopeSheetDrawingObj& record = m_drawings[id];
    record.SetCreator(this);
    record.SetDrawingId(id);
    return &record;
}

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::CreateDrawing()
{
    ++m_nextId;
    return InsertDrawing(DopeSheetDrawingId(m_nextId));
}

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::GetDrawing(DopeSheetDrawingId const& id)
{
    auto const it = m_drawings.find(id);
    return it == m_drawings.end() ? nullptr : &it->second;
}

AS_DopeSheetDrawingObj* AS_CommonDrawingLevel::GetDrawing(UT_String const& name)
{
    for (auto& entry : m_drawings)
        if (entry.second.GetNameSuffix().compare_nocase(name) == 0)
            return &entry.second;
    return nullptr;
}

void AS_CommonDrawingLevel::DeleteDrawing(DopeSheetDrawingId const& id)
{
    m_drawings.erase(id);
}

UT_String AS_CommonDrawingLevel::GetNextDrawingName() const
{
    int highest = 0;
    for (auto const& entry : m_drawings)
        highest = std::max(highest, AS_DrawingNameValue(entry.second.GetNameSuffix()));
    return UT_String(std::to_string(highest == INT_MAX ? highest : highest + 1).c_str());
}

DopeSheetDrawingId AS_CommonDrawingLevel::LoadDrawing(CPersistentStore& store)
{
    AS_DopeSheetDrawingObj record;
    record.Load(store);
    DopeSheetDrawingId const id = record.GetDrawingId();
    AS_DopeSheetDrawingObj& kept = m_drawings[id];
    kept = record;
    kept.SetCreator(this);
    return id;
}

void AS_CommonDrawingLevel::StoreDrawing(CPersistentStore& store, DopeSheetDrawingId const& id)
{
    if (AS_DopeSheetDrawingObj* record = GetDrawing(id))
        record->Store(store);
}

void AS_CommonDrawingLevel::SetColorContext(CM_PaletteList* palettes, AS_DopeSheetId const& scene)
{
    m_palettes = palettes;
    m_scene = scene;
}

UT_String AS_CommonDrawingLevel::FileComponent(UT_String const& name)
{
    // Names from older files may hold characters no file name can; each becomes "%" and its four hex digits,
    // so the name stays one component of the bank's folder. The display name itself is kept.
    static char const digits[] = "0123456789ABCDEF";
    UT_String component;
    for (UT_Char const unit : name)
    {
        if (!IsRefusedUnit(unit))
        {
            component.push_back(unit);
            continue;
        }
        component.push_back(u'%');
        for (int shift = 12; shift >= 0; shift -= 4)
            component.push_back(static_cast<UT_Char>(digits[(unit >> shift) & 0xF]));
    }
    if (component == UT_String(".") || component == UT_String(".."))
        component = UT_String("%002E") + component.substr(1);
    return component;
}

bool AS_CommonDrawingLevel::FileExists(UT_String const& name)
{
    PL_FileSpec path;
    return GetFullFileSpec(name, path) && CDatabaseManager::FileExists(path);
}

bool AS_CommonDrawingLevel::GetFullFileSpec(UT_String const& name, PL_FileSpec& path) const
{
    if (!m_root.IsValid() || !m_root.IsFolder())
        return false;
    PL_FileSpec folder(m_root);
    if (folder.Add(GetSubDir()) != 0)
        return false;
    if (!folder.IsFolder() && (folder.CreateFolder() != 0 || !folder.IsFolder()))
        return false;
    PL_FileSpec file(folder);
    UT_String const extension = GetExtension();
    UT_String const component =
        FileComponent(name) + (extension.empty() ? UT_String() : UT_String(".") + extension);
    // Add refuses anything but one plain component, so the file cannot leave the bank's folder.
    if (file.Add(component) != 0)
        return false;
    path = file;
    return true;
}

void AS_CommonDrawingLevel::CloneDrawings(AS_CommonDrawingLevel& source)
{
    m_nextId = source.m_nextId;
    for (auto& [id, record] : source.m_drawings)
    {
        AS_DopeSheetDrawingObj* copy = InsertDrawing(id);
        copy->SetNameSuffix(record.GetNameSuffix());
        copy->SetTemplateId(record.GetTemplateDrawingId(), record.GetTemplateId(),
                            record.GetTemplateVersionId());
        if (GR_DrawingObj* drawing = record.GetDrawingObj())
        {
            GR_DrawingObj* duplicate = nullptr;
            DB_CopyObject(drawing, duplicate, m_palettes, m_scene);
            if (duplicate)
                copy->SetDrawingObj(duplicate);
        }
    }
}

void AS_CommonDrawingLevel::SetCreator()
{
    for (auto& entry : m_drawings)
        entry.second.SetCreator(this);
}

void AS_CommonDrawingLevel::PurgeForDelete()
{
    for (auto& entry : m_drawings)
        entry.second.DeleteDrawing();
}

void AS_CommonDrawingLevel::DeleteAllDrawingFiles()
{
    for (auto& entry : m_drawings)
    {
        UT_String const name = entry.second.GetName();
        if (FileExists(name))
            DeleteDrawingFiles(name);
    }
}

int AS_DrawingNameValue(UT_String const& name)
{
    long long value = 0;
    std::size_t i = 0;
    bool negative = false;
    if (i < name.size() && (name[i] == u'-' || name[i] == u'+'))
    {
        negative = name[i] == u'-';
        ++i;
    }
    for (; i < name.size() && name[i] >= u'0' && name[i] <= u'9'; ++i)
    {
        value = value * 10 + (name[i] - u'0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool DrawingNameSortPred(UT_String const& a, UT_String const& b)
{
    int const va = AS_DrawingNameValue(a);
    int const vb = AS_DrawingNameValue(b);
    if (va != vb && va > 0 && vb > 0)
        return va < vb;
    return a < b;
}
