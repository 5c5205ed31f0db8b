#pragma once
// The project: the root of the scene model. It owns the scenes and what all scenes share (palette list, pen
// styles, column settings, undo manager, notification proxy), knows the project folder, frame rate and camera
// size, keeps the presentation order of the scenes and the current scene, and maps the fonts of drawing texts
// between the machine that saved the project and the one that opens it.

#include "AS_DopeSheetId.h"
#include "CPersistentType.h"
#include "DB_ProjectBody.h"
#include "PL_FileSpec.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class AS_DopeSheetNotifProxy;
class AS_MediaManager;
class AS_ScenePlanningHooks;
class AS_SoundFileManager;
class CDopeSheetObj;
class CM_PaletteList;
class CPenStyleList;
class GR_VectorDrawingObj;
class PR_SceneModelAccess;
class PR_UserColorSettings;
class UT_UndoRedoManager;

class CAnimationSetObj : public DB_ProjectBody
{
public:
    enum SceneType : int
    {
        // A scene held by a media object (a template being edited).
        eTemplate = 0,
        eScene = 1
    };

    struct DopeSheetNode
    {
        CDopeSheetObj* m_scene = nullptr;
        bool m_removed = false;
        bool m_deleteFiles = false;
    };

    // The one open project; null until the document makes one.
    static CAnimationSetObj* s_pAS;

    // The undo manager that records changes to a palette list: the open project's when the list is its own
    // or one of its scenes', null for any other (a template's, a list made for a preview). Installed as the
    // colour library's undo source at start-up, so that a colour recovery is one undo step of the project.
    static UT_UndoRedoManager* UndoManagerOfPalettes(CM_PaletteList* palettes);

    CAnimationSetObj();
    CAnimationSetObj(CAnimationSetObj const&) = delete;
    CAnimationSetObj& operator=(CAnimationSetObj const&) = delete;
    ~CAnimationSetObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void SetRootDirectory(PL_FileSpec const& folder) override;
    UT_String Get_AnimationSet_Name() const override { return m_name; }
    void Set_AnimationSet_Name(UT_String const& name) { m_name = name; }

    AS_DopeSheetNotifProxy* GetDopeSheetNotifProxy() const { return m_proxy.get(); }
    AS_SoundFileManager* GetSoundFileManager() const { return m_soundFiles.get(); }
    PL_FileSpec GetRootDirectory() const { return m_root; }
    CM_PaletteList* GetMainPaletteList() const { return m_palettes.get(); }
    CPenStyleList* GetPenStyles() const { return m_penStyles.get(); }
    UT_UndoRedoManager* GetUndoRedoManager() const { return m_undo.get(); }
    AS_MediaManager* GetMediaManager() const { return m_media.get(); }
    PR_UserColorSettings* GetTimelineSettings() const { return m_columnSettings.get(); }
    CDopeSheetObj* GetCurrentDopeSheet() const { return m_current; }
    CM_PaletteList* GetCurrentPaletteList() const;
    void CreateDefaultPalette();
    void AddDefaultColor();
    void CreateDefaultPenStyles();

    int GetFrameRate() const { return m_frameRate > 0 ? m_frameRate : 1; }
    int GetCameraWidth() const { return m_cameraWidth; }
    int GetCameraHeight() const { return m_cameraHeight; }
    int GetLoadedVersion() const { return m_loadedVersion; }
    bool IsConverted() const { return m_converted; }
    bool IsCurrDSaTemplate() const { return m_currentType == eTemplate; }
    bool IsCurrDSaScene() const { return m_currentType == eScene; }
    bool IsValidForVersion() const { return true; }
    bool IsSomethingModified() const;
    void SetSourceExtension(UT_String const& extension) { m_sourceExtension = extension; }
    bool GetSoundFolderFlag() const { return m_soundFolder; }

    AS_DopeSheetId GetNextDopeSheetId();
    CDopeSheetObj* GetDopeSheet(AS_DopeSheetId const& id) const;
    unsigned int GetDopeSheetPos(AS_DopeSheetId const& id) const;
    std::vector<CDopeSheetObj*> const& GetDopeSheetOrder() const { return m_order; }
    std::map<AS_DopeSheetId, DopeSheetNode> const& GetDopeSheetMap() const { return m_scenes; }
    void SetCurrentDopeSheet(CDopeSheetObj* scene, SceneType type);
    void SetCurrentDopeSheet(AS_DopeSheetId const& id);
    void AddDopeSheet(CDopeSheetObj* scene, int position);
    void DeleteDopeSheet(AS_DopeSheetId const& id, bool deleteFiles);
    void ReorderDopeSheet(unsigned int from, unsigned int to);
    bool ValidateDopeSheetName(UT_String const& name) const;
    bool CreateDirectories();
    void SettingsChanged(int frameRate, int width, int height);
    void ResetCameraSize();
    void InitializeEmptyAnim(UT_String const& name);
    void SaveWasSuccessfull();

    // The scene-planning layer's part in the project, handed in by that layer; null (the default) leaves the
    // project without it. Not owned: the hooks must outlive the project or be replaced by null first. Every
    // scene of the project, and each scene made current later, is given the same hooks.
    void SetScenePlanningHooks(AS_ScenePlanningHooks* hooks);
    AS_ScenePlanningHooks* GetScenePlanningHooks() const { return m_hooks; }

private:
    void PurgeRemovedScenes();
    void CollectFonts(std::set<unsigned int>& fonts) const;
    void SwapAllFonts(std::map<unsigned int, unsigned int> const& map);
    void ReadSceneOrder(CPersistentStore& store);
    void LoadBody(CPersistentStore& store);

    int m_nextSceneId = 1;
    std::map<AS_DopeSheetId, DopeSheetNode> m_scenes;
    std::vector<CDopeSheetObj*> m_order;
    CDopeSheetObj* m_current = nullptr;
    SceneType m_currentType = eScene;
    UT_String m_name;
    PL_FileSpec m_root;
    std::unique_ptr<CM_PaletteList> m_palettes;
    std::unique_ptr<CPenStyleList> m_penStyles;
    std::unique_ptr<PR_UserColorSettings> m_columnSettings;
    // What the column settings ask of this project.
    std::unique_ptr<PR_SceneModelAccess> m_sceneModelAccess;
    std::unique_ptr<UT_UndoRedoManager> m_undo;
    std::unique_ptr<AS_DopeSheetNotifProxy> m_proxy;
    std::unique_ptr<AS_MediaManager> m_media;
    std::unique_ptr<AS_SoundFileManager> m_soundFiles;
    bool m_converted = false;
    int m_frameRate = 24;
    int m_cameraHeight = 0;
    int m_cameraWidth = 0;
    mutable int m_loadedVersion = 68;
    bool m_soundFolder = true;
    UT_String m_sourceExtension;
    AS_ScenePlanningHooks* m_hooks = nullptr;
};

// Font indexes of a drawing's texts.
void GetUsedFonts(GR_VectorDrawingObj* drawing, std::set<unsigned int>& fonts);
// Replaces font indexes of a drawing's texts through the map; the drawing counts as modified.
void SwapFonts(GR_VectorDrawingObj* drawing, std::map<unsigned int, unsigned int>& map);

template <> unsigned short const CPersistentType<CAnimationSetObj>::s_id;
