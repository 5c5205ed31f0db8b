#include "AS_DopeSheetDrawingObj.h"

#include "AS_DrawingObjCreator.h"
#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "GR_DeformedDrawingInfoCache.h"
#include "GR_DrawingObj.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Translate.h"

namespace
{
// Versions of the optional parts of a record.
constexpr int kOldNameVersion = 31;
constexpr int kTemplateIdsVersion = 10000;
constexpr int kTemplateVersionIdVersion = 10001;

bool s_missingFileMessage = true;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "AS_DopeSheetDrawingObj";

} // namespace

AS_DopeSheetDrawingObj::AS_DopeSheetDrawingObj() : m_creationStamp(GR_DrawingObjModif::GetNewStamp()) {}

AS_DopeSheetDrawingObj::AS_DopeSheetDrawingObj(AS_DopeSheetDrawingObj& other)
{
    *this = other;
}

AS_DopeSheetDrawingObj& AS_DopeSheetDrawingObj::operator=(AS_DopeSheetDrawingObj& other)
{
    if (this == &other)
        return *this;
    m_suffix = other.m_suffix;
    m_id = other.m_id;
    m_hasFile = other.m_hasFile;
    m_drawing = std::move(other.m_drawing);
    m_creator = other.m_creator;
    m_locked = other.m_locked;
    m_modifiedSinceCreated = other.m_modifiedSinceCreated;
    m_creationStamp = other.m_creationStamp;
    m_templateDrawingId = other.GetTemplateDrawingId();
    m_hasTemplateDrawingId = true;
    m_templateId = other.m_templateId;
    m_templateVersionId = other.m_templateVersionId;
    m_caches.clear();
    return *this;
}

AS_DopeSheetDrawingObj::~AS_DopeSheetDrawingObj() = default;

void AS_DopeSheetDrawingObj::Init(DopeSheetDrawingId const& id, AS_DrawingObjCreator* creator)
{
    m_id = id;
    m_creator = creator;
    m_locked = false;
    m_hasFile = false;
}

void AS_DopeSheetDrawingObj::SetNameSuffix(UT_String const& suffix)
{
    m_suffix = suffix;
    if (m_drawing)
        m_drawing->UpdateModificationFlags();
}

UT_Id const& AS_DopeSheetDrawingObj::GetTemplateDrawingId() const
{
    if (!m_hasTemplateDrawingId)
    {
        m_templateDrawingId = UT_Id();
        m_hasTemplateDrawingId = true;
    }
    return m_templateDrawingId;
}

void AS_DopeSheetDrawingObj::SetTemplateId(UT_Id const& drawingId, UT_Id const& templateId,
                                           UT_Id const& versionId)
{
    m_templateDrawingId = drawingId;
    m_hasTemplateDrawingId = true;
    m_templateId = templateId;
    m_templateVersionId = versionId;
    if (!(templateId == UT_Id(0)))
        m_modifiedSinceCreated = false;
}

bool AS_DopeSheetDrawingObj::IsDrawingModifiedSinceCreated()
{
    if (!m_modifiedSinceCreated && m_drawing && m_drawing->GetModificationStamp() != m_creationStamp)
        m_modifiedSinceCreated = true;
    return m_modifiedSinceCreated;
}

void AS_DopeSheetDrawingObj::TakeStamp()
{
    if (m_drawing)
        m_creationStamp = m_drawing->GetModificationStamp();
}

void AS_DopeSheetDrawingObj::ReleaseDrawing()
{
    m_drawing.reset();
    m_caches.clear();
}

GR_DrawingObj* AS_DopeSheetDrawingObj::CreateDrawing()
{
    if (!m_creator)
        return nullptr;
    ReleaseDrawing();
    m_drawing.reset(m_creator->Create());
    // New content lives in memory only until the next save writes it, even if nothing is drawn into it:
    // any file of the record held what this replaces.
    m_hasFile = false;
    if (m_drawing)
    {
        m_drawing->UpdateModificationFlags();
        TakeStamp();
    }
    return m_drawing.get();
}

void AS_DopeSheetDrawingObj::SetDrawingObj(GR_DrawingObj* drawing)
{
    if (drawing == m_drawing.get())
        return;
    ReleaseDrawing();
    m_drawing.reset(drawing);
    m_hasFile = false;
    if (m_drawing)
    {
        m_drawing->UpdateModificationFlags();
        TakeStamp();
    }
}

void AS_DopeSheetDrawingObj::DeleteDrawing()
{
    m_modifiedSinceCreated = IsDrawingModifiedSinceCreated();
    ReleaseDrawing();
    m_hasFile = false;
}

void AS_DopeSheetDrawingObj::ClearDrawingModifiedFlag()
{
    if (m_drawing)
        m_drawing->ClearModifiedFlag();
}

GR_DrawingObj* AS_DopeSheetDrawingObj::GetDrawingObj()
{
    if (m_drawing)
        return m_drawing.get();
    if (!m_hasFile || !m_creator)
        return nullptr;
    UT_String const name = GetName();
    if (!m_creator->FileExists(name))
    {
        if (s_missingFileMessage)
        {
            s_missingFileMessage = false;
            UT_MessageBox(
                UT_MessageHandler::eError, UT_String(),
                UT_FormatMessage(UT_Translate("The file %S is related to a drawing and could not be found.\n"
                                              "The file may have been moved, renamed or deleted.\n"
                                              "Further error messages will be suppressed.\n[E1002]",
                                              kTranslationContext),
                                 name));
        }
        m_hasFile = false;
        return nullptr;
    }
    std::unique_ptr<GR_DrawingObj> drawing(m_creator->Create());
    if (!drawing)
        return nullptr;
    try
    {
        m_creator->Load(drawing.get(), name);
    }
    catch (DB_Exception const& e)
    {
        m_hasFile = false;
        m_caches.clear();
        UT_MessageBox(UT_MessageHandler::eError, UT_String(), e.GetMessage());
        return nullptr;
    }
    drawing->ClearModifiedFlag();
    m_drawing = std::move(drawing);
    TakeStamp();
    return m_drawing.get();
}

UT_String AS_DopeSheetDrawingObj::GetName() const
{
    return BuildDisplayName(m_creator ? m_creator->GetDrawingBaseName() : UT_String(), m_suffix);
}

UT_String AS_DopeSheetDrawingObj::BuildDisplayName(UT_String const& base, UT_String const& suffix)
{
    return base + UT_String("-") + suffix;
}

void AS_DopeSheetDrawingObj::Rename()
{
    if (GR_DrawingObj* drawing = GetDrawingObj())
        drawing->UpdateModificationFlags();
}

void AS_DopeSheetDrawingObj::Rename(UT_String const& suffix)
{
    Rename();
    SetNameSuffix(suffix);
}

GR_DeformedDrawingInfoCache* AS_DopeSheetDrawingObj::deformationCache(DopeSheetLevelId const& level,
                                                                      bool flag)
{
    auto& cache = m_caches[std::make_pair(level, flag)];
    if (!cache)
        cache = std::make_unique<GR_DeformedDrawingInfoCache>();
    return cache.get();
}

void AS_DopeSheetDrawingObj::clearDeformationCache()
{
    m_caches.clear();
}

void AS_DopeSheetDrawingObj::RearmMissingFileMessage()
{
    s_missingFileMessage = true;
}

void AS_DopeSheetDrawingObj::Load(CPersistentStore& store)
{
    int const version = store.GetFileVersion();
    if (version <= kOldNameVersion)
    {
        UT_String discarded;
        store >> discarded;
    }
    store >> m_suffix >> m_id >> m_locked;
    if (version > kTemplateIdsVersion)
    {
        store >> m_templateDrawingId >> m_templateId;
        m_hasTemplateDrawingId = true;
        if (version > kTemplateVersionIdVersion)
            store >> m_templateVersionId;
        store >> m_modifiedSinceCreated;
    }
    ReleaseDrawing();
    if (store.IsStream1File())
    {
        CPersistentStore nested(store);
        bool present = false;
        nested >> present;
        m_hasFile = false;
        if (!present)
            return;
        std::unique_ptr<CPersistentObjBase> object(nested.LoadDynamic());
        if (auto* drawing = dynamic_cast<GR_DrawingObj*>(object.get()))
        {
            object.release();
            m_drawing.reset(drawing);
            m_drawing->UpdateModificationFlags();
            TakeStamp();
        }
        return;
    }
    store >> m_hasFile;
}

void AS_DopeSheetDrawingObj::Store(CPersistentStore& store)
{
    store << m_suffix << m_id << m_locked;
    if (store.IsStream1File())
    {
        CPersistentStore nested(store);
        GR_DrawingObj* drawing = GetDrawingObj();
        nested << (drawing != nullptr);
        if (drawing)
            nested.StoreObject(drawing);
        return;
    }
    bool loadedForRewrite = false;
    if (store.IsForceRewrite())
    {
        if (!m_drawing && m_hasFile)
            loadedForRewrite = GetDrawingObj() != nullptr;
        if (m_drawing)
            m_drawing->UpdateModificationFlags();
    }
    if (m_creator)
    {
        try
        {
            // A graphic object that never had a file is written even when unchanged; a record with neither
            // an object nor a file keeps having none, so that the project never names a file it lacks.
            if (m_drawing && (m_drawing->IsDrawingModified() || !m_hasFile))
            {
                m_creator->Save(m_drawing.get(), GetName(), store.GetDopeSheetId());
                m_hasFile = true;
            }
            else
                m_creator->UpdateCachePath(m_drawing.get(), GetName(), false);
        }
        catch (DB_Exception const&)
        {
            // The bank has entered the failure in the save's logs, which makes the whole save fail: the
            // record is not lost, the project file is simply not replaced.
            m_hasFile = false;
        }
    }
    store << m_hasFile;
    if (loadedForRewrite)
        ReleaseDrawing();
}

CPersistentStore& operator<<(CPersistentStore& store, AS_DopeSheetDrawingObj& drawing)
{
    drawing.Store(store);
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetDrawingObj& drawing)
{
    drawing.Load(store);
    return store;
}
