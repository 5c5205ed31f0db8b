#pragma once
// The process-wide registry of drawables renderers reuse from frame to frame: recordings of vector layers,
// text layers, images, brush previews and grids, and the gradient and texture shaders of palette colours.
// Every entry is keyed by a canvas object id and a zoom, so one source can have recordings made at several
// discretisation scales; a lookup accepts a recording within a tolerance factor of the zoom asked for and
// answers the nearest. A second map holds the shaders of deformed drawings alive (recoloured, never looked
// up). GUI thread only.

#include "SmPtr.h"
#include "VS_CanvasObjId.h"

#include <map>

class VS_Shader;

class VS_CanvasObjManager : public VS_CanvasObjIdFriend
{
public:
    struct Key
    {
        int id = 0;
        float zoom = 0.0f;
        bool operator<(Key const& other) const { return id != other.id ? id < other.id : zoom < other.zoom; }
    };
    using Map = std::map<Key, SmPtr<VS_Shader>>;
    using iterator = Map::iterator;

    static VS_CanvasObjManager* Instance();

    // False, keeping the old entry, when the key exists.
    bool AddCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& object, float zoom);
    bool AddCachedCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& object, float zoom);
    // The recording of id whose zoom equals zoom, else the nearest one within [zoom / tolerance,
    // zoom x tolerance] (the lower zoom on a tie); empty when none.
    SmPtr<VS_Shader> GetCanvasObj(VS_CanvasObjId id, float zoom, float tolerance);
    SmPtr<VS_Shader> AccessCanvasObj(iterator& it) { return it->second; }
    // Every zoom of id.
    void RemoveCanvasObj(VS_CanvasObjId id);
    void DestroyAllCanvasObj(VS_CanvasObjId id) { RemoveCanvasObj(id); }
    // Erases one entry and advances the iterator.
    void RemoveCanvasObj(iterator& it);
    void RemoveCachedCanvasObj(VS_CanvasObjId id);
    void RemoveCachedCanvasObj(iterator& it);
    void MarkAllCanvasObjAsDirty(VS_CanvasObjId const& id);
    void MarkAllCanvasObjColorsDirty();
    void MarkAllCachedCanvasObjColorsDirty();
    void FlushAllTextures();

    iterator begin() { return m_objects.begin(); }
    iterator end() { return m_objects.end(); }
    std::size_t Count() const { return m_objects.size(); }
    std::size_t CachedCount() const { return m_cached.size(); }

private:
    VS_CanvasObjManager() = default;
    static void RemoveAll(Map& map, int id);

    Map m_objects;
    Map m_cached;
};
