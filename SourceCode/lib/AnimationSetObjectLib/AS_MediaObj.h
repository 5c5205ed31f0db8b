#pragma once
// A media object: an animation of the template library used as a clip in a scene. It names its template by
// the node's id, loads the content on first use into a private scene and palette list, and answers the
// questions of renderers, exporters and views (length, scene, palettes, sound). The project's media manager
// keeps every media object once, shared by the media link levels, and ties each to its library node.

#include "AS_DopeSheetId.h"
#include "AS_NodeMap.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "OB_Observable.h"
#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"

#include <memory>
#include <vector>

class AS_CellIterator;
class AS_DopeSheetLevelObj;
class AS_MediaManager;
class CDopeSheetObj;
class CM_PaletteList;
class DS_GridDragObject;
class SE_SoundBufferIntrf;

class AS_MediaObj : public CPersistentObjBase, public UT_ShareBase
{
public:
    // A new unique guid, nothing linked or loaded.
    AS_MediaObj();
    AS_MediaObj(AS_TemplateNodeInterface& node, AS_DopeSheetId const& sceneId);
    // Copies guid, node, scene id and stored name only.
    AS_MediaObj(AS_MediaObj const& other);
    AS_MediaObj& operator=(AS_MediaObj const&) = delete;
    ~AS_MediaObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    UT_Id const& GetGuid() const { return m_guid; }
    void SetGuid(UT_Id const& guid) { m_guid = guid; }
    AS_DopeSheetId const& GetDopeSheetId() const { return m_sceneId; }
    void SetDopeSheetId(AS_DopeSheetId const& id) { m_sceneId = id; }
    AS_TemplateNodeInterface* GetTemplateNode() const { return m_node; }
    void SetTemplateNode(AS_TemplateNodeInterface* node) { m_node = node; }

    // The node's name while linked (kept as the stored name), else the stored name.
    UT_String GetName() const;
    void GetFullPath(UT_String& path) const;
    void GetCompatibilityURL(UT_String& name, bool& flag) const;
    bool IsLoaded() const { return m_scene != nullptr; }
    bool IsEdited() const { return m_edited; }
    bool HasLoadFailed() const { return m_loadFailed; }

    // Loads the content once: never again after a failure.
    void LoadFirstTime() const;
    bool Load() const;
    void LoadMedia(AS_TemplateNodeInterface const& node) const;

    bool GetCellIterator(AS_CellIterator& it) const;
    CM_PaletteList* GetPaletteList() const;
    CDopeSheetObj* GetDopeSheet() const;
    // Frames of the content: one more than the highest last frame of its visible levels; 0 without content.
    int GetLength() const;
    void GetSoundBuffers(std::vector<SE_SoundBufferIntrf*>& buffers, bool onlyStreamed) const;
    // A new drag object (the caller owns it) of every level and frame of the content, with all drawings; null
    // without content or before the drag commands installed their maker.
    DS_GridDragObject* GetDragObject() const;

    // Reads a shared media reference: a media object new in the stream (isNew) or one read before; a
    // reference to an object of another class reads as null, and a new object of another class fails with the
    // unexpected-data error.
    static AS_MediaObj* LoadShared(CPersistentStore& store, bool& isNew);
    // Later references of the stream to `read` resolve to `kept`.
    static void RedirectShared(CPersistentStore& store, AS_MediaObj* read, AS_MediaObj* kept);

    void Edit();
    void ClearDopeSheet();
    void NotifyNodeDeleted();
    void NotifyNodeRenamed();

private:
    bool m_compatibility = false;
    bool m_edited = false;
    AS_DopeSheetId m_sceneId;
    UT_Id m_guid;
    mutable UT_String m_name;
    AS_TemplateNodeInterface* m_node = nullptr;
    // Loaded on first use by const queries.
    mutable std::unique_ptr<CDopeSheetObj> m_scene;
    mutable std::unique_ptr<CM_PaletteList> m_palettes;
    mutable int m_length = -1;
    mutable bool m_loadFailed = false;
};

class AS_MediaManagerUpdateData
{
public:
    enum Operation : int
    {
        eMediaAdded = 0,
        eMediaAboutToBeDeleted = 1,
        eNodeRemoved = 2
    };
    AS_MediaManagerUpdateData(Operation operation, AS_MediaObj* media)
        : m_operation(operation), m_media(media)
    {
    }

    Operation m_operation;
    AS_MediaObj* m_media;
};

class AS_MediaManagerObserverInterface
{
public:
    virtual ~AS_MediaManagerObserverInterface();
    virtual void OnUpdateMediaManager(AS_MediaManagerUpdateData const& data) = 0;
};

class AS_MediaManager
    : public OB_Observable<AS_MediaManagerObserverInterface, AS_MediaManagerUpdateData const,
                           &AS_MediaManagerObserverInterface::OnUpdateMediaManager>
{
public:
    using MediaList = std::vector<UT_SharedPtr<AS_MediaObj>>;

    static constexpr int kFirstSceneId = 2147483647;

    AS_MediaManager();
    ~AS_MediaManager() override;
    AS_MediaManager(AS_MediaManager const&) = delete;
    AS_MediaManager& operator=(AS_MediaManager const&) = delete;

    // The current project's manager; null without a project.
    static AS_MediaManager* GetInstance();

    MediaList::const_iterator Begin() const { return m_media.begin(); }
    MediaList::const_iterator End() const { return m_media.end(); }
    std::size_t Size() const { return m_media.size(); }

    void Add(AS_MediaObj* media);
    AS_MediaObj* Find(UT_Id const& guid) const;
    AS_MediaObj* Find(AS_DopeSheetId const& sceneId) const;
    AS_MediaObj* FindOrAddTemplate(AS_TemplateNodeInterface& node);
    AS_MediaObj* FindOrAddMedia(AS_MediaObj const& media);
    AS_MediaObj* CreateMediaObjPtr(AS_TemplateNodeInterface& node, int sceneId) const;
    AS_TemplateNodeInterface* FindTemplateNode(UT_Id const& id) const { return m_nodes.Find(id); }
    bool InsertTemplateNode(AS_TemplateNodeInterface* node);
    AS_TemplateNodeInterface* RemoveTemplateNode(UT_Id const& id);
    AS_NodeMap& GetNodeMap() { return m_nodes; }

    void ReleaseMediaObj(AS_MediaObj* media);
    // Drops every media that only the manager holds and that was not edited.
    void Cleanup();
    // Hands this manager to every media link level of the scene.
    void SetMediaManager(CDopeSheetObj* scene);
    void SetMediaManager(AS_DopeSheetLevelObj* level);
    void FixMediaNodePtr(bool compatibility, AS_MediaObj* media);
    void RecoverLostMedia(bool compatibility, AS_MediaObj* media);

    void Store(CPersistentStore& store);
    void Load(CPersistentStore& store);
    void AfterStoreCompleted() {}

private:
    AS_DopeSheetId NextSceneId();
    // Removes the entry when nobody else holds the media and it was not edited; true when removed.
    bool CheckDeleteMediaObj(MediaList::iterator it);

    MediaList m_media;
    int m_nextSceneId = kFirstSceneId;
    AS_NodeMap m_nodes;
};

template <> unsigned short const CPersistentType<AS_MediaObj>::s_id;
