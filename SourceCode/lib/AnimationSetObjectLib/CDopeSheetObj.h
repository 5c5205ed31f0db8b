#pragma once
// A scene: a named sequence of levels with their tree (the composition order), its cameras, background
// colour and folder in the project folder. Deleted levels stay in the list until the next save into a
// project file, so that undo can bring them back.

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "PL_FileSpec.h"
#include "VS_RGBA.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class AS_ClonableLevel;
class AS_ScenePlanningHooks;
class CM_PaletteList;

class CDopeSheetObj : public CPersistentObjBase
{
public:
    class LevelListElem
    {
    public:
        AS_DopeSheetLevelObj* GetLevel() const { return m_level; }
        bool IsDeleted() const { return m_deleted; }
        bool IsDeleteFiles() const { return m_deleteFiles; }

        AS_DopeSheetLevelObj* m_level = nullptr;
        bool m_deleted = false;
        bool m_deleteFiles = false;
    };

    CDopeSheetObj();
    CDopeSheetObj(CDopeSheetObj const&) = delete;
    CDopeSheetObj& operator=(CDopeSheetObj const&) = delete;
    ~CDopeSheetObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    void Initialize(AS_DopeSheetId const& id, UT_String const& name, CM_PaletteList* palettes);
    AS_DopeSheetId const& GetDopeSheetId() const { return m_id; }
    UT_String GetName() const { return m_name; }
    void Rename(UT_String const& name) { m_name = name; }
    AS_SPCompositionOrder* GetSPCompositionOrder() { return m_order.get(); }
    AS_SPCompositionOrder const* GetSPCompositionOrder() const { return m_order.get(); }
    AS_DopeSheetLevelObj* GetCurrentCamera() const { return m_currentCamera; }
    void SetCurrentCamera(AS_DopeSheetLevelObj* camera) { m_currentCamera = camera; }
    AS_DopeSheetLevelObj* GetDefaultCamera() const { return m_defaultCamera.get(); }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    CM_PaletteList* GetPalList() const { return m_palettes; }
    VS_RGBA GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(VS_RGBA const& colour) { m_background = colour; }
    int GetNumberOfLevel() const { return static_cast<int>(m_levels.size()); }
    std::vector<LevelListElem> const& GetLevelList() const { return m_levels; }
    int GetNextLevelIdValue() const { return m_nextLevelId; }

    bool CanAddLevel(AS_DopeSheetLevelType const&, int) const { return true; }
    DopeSheetLevelId GetNextLevelId();
    int GetDSMaxRange();
    void InvalidateFrameRange();

    AS_DopeSheetLevelObj* GetLevelPtr(DopeSheetLevelId const& id) const;
    bool IsLevelIdExist(DopeSheetLevelId const& id) const;
    AS_DopeSheetLevelObj* GetLevelPtrByCommonId(AS_CommonLevelId const& id) const;
    AS_DopeSheetLevelObj* FindCamera(DopeSheetLevelId const& id) const;
    bool CheckLevelName(UT_String const& name) const;
    UT_String UniqLevelName(UT_String const& name) const;

    bool AddLevel(AS_DopeSheetLevelObj* level, bool note);
    void DeleteLevel(DopeSheetLevelId const& id, bool deleteFiles);
    // Takes the level out of the scene whole (its drawings stay in it) and hands it to the caller, which may
    // put it back with AddLevel; null when the scene has no such level. Its files stay where they are, and
    // the levels it parents in the composition order move up to its place.
    std::unique_ptr<AS_DopeSheetLevelObj> TakeLevel(DopeSheetLevelId const& id);
    DopeSheetLevelId CloneLevel(DopeSheetLevelId const& source, DopeSheetLevelId newId, bool withData);
    DopeSheetLevelId DuplicateLevel(DopeSheetLevelId const& source, DopeSheetLevelId newId, bool withData);
    AS_DopeSheetLevelObj* FindCloneBrotherLevel(DopeSheetLevelId const& id, DopeSheetLevelId const& first,
                                                DopeSheetLevelId const& last) const;
    bool CanDeleteLevelList(std::vector<DopeSheetLevelId> const& ids) const;

    AS_DopeSheetLevelObj* AddDefaultCamera(int width, int height);
    void AddDefaultLevels(int width, int height);
    void AddDefaultLevelsForNewScene(int width, int height);
    void UpdateCameraSettings(unsigned int width, unsigned int height);

    PL_FileSpec GetRootDir() const;
    void SetRootDir(PL_FileSpec const& projectFolder);
    // What the scene-planning layer does for this scene's levels; null without that layer. Not owned.
    void SetScenePlanningHooks(AS_ScenePlanningHooks* hooks) { m_hooks = hooks; }
    AS_ScenePlanningHooks* GetScenePlanningHooks() const { return m_hooks; }
    bool CreateDirectories();
    void DeleteAllFiles();
    void PurgeForDelete();
    void ClearModifiedFlag(bool recursive);

    // The "Scene-001" folder name of a scene id.
    static UT_String FolderName(AS_DopeSheetId const& id);

private:
    void PurgeDeletedLevels();
    void ReadCompositionOrder(CPersistentStore& store);
    // What cloning and duplicating a level share: the new id (the next one unless given), the source level,
    // which must be clonable, and the copy's place (a note level when the source is one). make answers the
    // copy, null when none could be made.
    DopeSheetLevelId AddLevelCopy(
        DopeSheetLevelId const& source, DopeSheetLevelId newId,
        std::function<AS_DopeSheetLevelObj*(AS_ClonableLevel&, DopeSheetLevelId const&)> const& make);

    std::vector<LevelListElem> m_levels;
    std::map<DopeSheetLevelId, AS_DopeSheetLevelObj*> m_levelMap;
    int m_nextLevelId = 2000;
    AS_DopeSheetId m_id;
    UT_String m_name;
    bool m_visible = true;
    std::unique_ptr<AS_SPCompositionOrder> m_order;
    PL_FileSpec m_root;
    AS_DopeSheetLevelObj* m_currentCamera = nullptr;
    std::unique_ptr<AS_DopeSheetLevelObj> m_defaultCamera;
    CM_PaletteList* m_palettes = nullptr;
    AS_ScenePlanningHooks* m_hooks = nullptr;
    VS_RGBA m_background = VS_RGBA(255, 255, 255, 255);
};

// Stored as red, blue, green, alpha.
CPersistentStore& operator<<(CPersistentStore& store, VS_RGBA const& colour);
CPersistentStore& operator>>(CPersistentStore& store, VS_RGBA& colour);

template <> unsigned short const CPersistentType<CDopeSheetObj>::s_id;
