#pragma once
// One drawing of a bank: its name within the level, id, lock and template identity, and its graphic object,
// which lives in a file of its own and is read on first use.

#include "AS_LevelIds.h"
#include "UT_Id.h"
#include "UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class AS_DrawingObjCreator;
class CPersistentStore;
class GR_DeformedDrawingInfoCache;
class GR_DrawingObj;

class AS_DopeSheetDrawingObj
{
public:
    AS_DopeSheetDrawingObj();
    // Copies every field but the caches and moves the graphic object: the source is left without one.
    AS_DopeSheetDrawingObj(AS_DopeSheetDrawingObj& other);
    AS_DopeSheetDrawingObj& operator=(AS_DopeSheetDrawingObj& other);
    ~AS_DopeSheetDrawingObj();

    void Init(DopeSheetDrawingId const& id, AS_DrawingObjCreator* creator);
    UT_String const& GetNameSuffix() const { return m_suffix; }
    void SetNameSuffix(UT_String const& suffix);
    DopeSheetDrawingId const& GetDrawingId() const { return m_id; }
    void SetDrawingId(DopeSheetDrawingId const& id) { m_id = id; }
    void LockDrawing(bool locked) { m_locked = locked; }
    bool IsDrawingLocked() const { return m_locked; }
    bool HasFile() const { return m_hasFile; }
    void SetCreator(AS_DrawingObjCreator* creator) { m_creator = creator; }

    UT_Id const& GetTemplateId() const { return m_templateId; }
    UT_Id const& GetTemplateVersionId() const { return m_templateVersionId; }
    // Made when first asked for: a project opens thousands of records that never need one.
    UT_Id const& GetTemplateDrawingId() const;
    void SetTemplateId(UT_Id const& drawingId, UT_Id const& templateId, UT_Id const& versionId);
    bool IsDrawingModifiedSinceCreated();

    GR_DrawingObj* CreateDrawing();
    void SetDrawingObj(GR_DrawingObj* drawing);
    void DeleteDrawing();
    void ClearDrawingModifiedFlag();
    // The graphic object, read from its file on first use; null for a drawing without content.
    GR_DrawingObj* GetDrawingObj();
    // The graphic object only when it is in memory.
    GR_DrawingObj* GetLoadedDrawingObj() const { return m_drawing.get(); }

    UT_String GetName() const;
    static UT_String BuildDisplayName(UT_String const& base, UT_String const& suffix);
    void Rename();
    void Rename(UT_String const& suffix);

    GR_DeformedDrawingInfoCache* deformationCache(DopeSheetLevelId const& level, bool flag);
    void clearDeformationCache();

    void Load(CPersistentStore& store);
    void Store(CPersistentStore& store);

    // The message about a missing drawing file is shown once per process; a newly opened project may ask for
    // it again.
    static void RearmMissingFileMessage();

private:
    void TakeStamp();
    void ReleaseDrawing();

    UT_String m_suffix;
    DopeSheetDrawingId m_id;
    bool m_hasFile = false;
    std::unique_ptr<GR_DrawingObj> m_drawing;
    AS_DrawingObjCreator* m_creator = nullptr;
    bool m_locked = false;
    bool m_modifiedSinceCreated = true;
    std::uint64_t m_creationStamp = 0;
    mutable UT_Id m_templateDrawingId = UT_Id(0);
    mutable bool m_hasTemplateDrawingId = false;
    UT_Id m_templateId = UT_Id(0);
    UT_Id m_templateVersionId = UT_Id(0);
    std::map<std::pair<DopeSheetLevelId, bool>, std::unique_ptr<GR_DeformedDrawingInfoCache>> m_caches;
};

CPersistentStore& operator<<(CPersistentStore& store, AS_DopeSheetDrawingObj& drawing);
CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetDrawingObj& drawing);
