#pragma once
// Base of every level (column) of a scene: its id, kind, annotation, scene-planning lock and folder, and the
// interface the scene, the composition order and the views call on any level.

#include "AS_DopeSheetLevelType.h"
#include "AS_LevelIds.h"
#include "AS_Visitor.h"
#include "CPersistentObjBase.h"
#include "PL_FileSpec.h"
#include "UT_String.h"

class CPersistentStore;
class VS_Matrix;

class AS_DopeSheetLevelObj : public CPersistentObjBase, public BaseVisitable<void>
{
public:
    explicit AS_DopeSheetLevelObj(AS_DopeSheetLevelType type);
    AS_DopeSheetLevelObj(DopeSheetLevelId const& id, AS_DopeSheetLevelType type);
    ~AS_DopeSheetLevelObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void Accept(BaseVisitor& visitor) override;

    virtual AS_CommonLevelId GetCommonLevelId() const = 0;
    virtual UT_String GetLevelName() const = 0;
    virtual UT_String GetDecoratedLevelName() const = 0;
    virtual void SetLevelName(UT_String const& name) = 0;
    virtual void ClearModifiedFlag(bool recursive) = 0;
    // Frames from the first to the last exposed frame; 0 for an empty level.
    virtual int Range() const = 0;
    virtual bool IsEditable(long first, long last);
    virtual bool IsEmpty(long first, long last);
    virtual int FirstFrame() const = 0;
    virtual int LastFrame() const = 0;
    // -1 for levels that do not count for the scene's frame range.
    virtual int LastDrawableFrame() const;
    virtual void SetRootDir(PL_FileSpec const& folder);
    virtual PL_FileSpec GetRootDir() const;
    virtual UT_String GetExtension() const;
    virtual UT_String GetSubDir() const;
    virtual void PurgeForDelete();
    virtual void DeleteAllFiles();
    virtual bool CanBeSelectedParent();
    // The picture size in pixels a camera makes; levels that are no camera have none and ignore it.
    virtual void SetCameraFrameSize(double /*width*/, double /*height*/) {}

    DopeSheetLevelId const& GetLevelId() const { return m_id; }
    void SetLevelId(DopeSheetLevelId const& id) { m_id = id; }
    AS_DopeSheetLevelType GetLevelType() const { return m_type; }
    UT_String GetAnnotation() const { return m_annotation; }
    void SetAnnotation(UT_String const& annotation) { m_annotation = annotation; }
    void SetScenePlanningLock(bool locked) { m_locked = locked; }
    bool IsScenePlanningLocked() const { return m_locked; }
    // Copies the annotation and the folder (clone and duplicate).
    void CloneCore(AS_DopeSheetLevelObj* target) const;

private:
    DopeSheetLevelId m_id;
    AS_DopeSheetLevelType m_type;
    UT_String m_annotation;
    PL_FileSpec m_root;
    bool m_locked = false;
};
