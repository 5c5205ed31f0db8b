#include "VS_CanvasObjManager.h"

#include "VS_Shader.h"

#include <cmath>
#include <vector>

VS_CanvasObjManager* VS_CanvasObjManager::Instance()
{
    // Never destroyed: colours and layers that die during program exit still unregister through it.
    static VS_CanvasObjManager* const instance = new VS_CanvasObjManager;
    return instance;
}

bool VS_CanvasObjManager::AddCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& object, float zoom)
{
    return m_objects.emplace(Key{GetId(id), zoom}, object).second;
}

bool VS_CanvasObjManager::AddCachedCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& object, float zoom)
{
    return m_cached.emplace(Key{GetId(id), zoom}, object).second;
}

SmPtr<VS_Shader> VS_CanvasObjManager::GetCanvasObj(VS_CanvasObjId id, float zoom, float tolerance)
{
    int const value = GetId(id);
    float const low = zoom / tolerance;
    float const high = zoom * tolerance;
    auto const lower = m_objects.lower_bound(Key{value, low});
    auto const upper = m_objects.upper_bound(Key{value, high});
    auto best = lower;
    for (auto it = lower; it != upper && it != m_objects.end(); ++it)
    {
        if (it->first.id != value)
            continue;
        if (it->first.zoom == zoom)
            return it->second;
        if (best->first.id != value || std::fabs(it->first.zoom - zoom) < std::fabs(best->first.zoom - zoom))
            best = it;
    }
    if (best != m_objects.end() && best != upper && best->first.id == value && best->first.zoom <= high)
        return best->second;
    return SmPtr<VS_Shader>();
}

void VS_CanvasObjManager::RemoveAll(Map& map, int id)
{
    // The map lets go first and the objects after: destroying one may unregister others.
    std::vector<SmPtr<VS_Shader>> released;
    auto const first = map.lower_bound(Key{id, -INFINITY});
    auto last = first;
    while (last != map.end() && last->first.id == id)
    {
        released.push_back(last->second);
        ++last;
    }
    map.erase(first, last);
    released.clear();
}

void VS_CanvasObjManager::RemoveCanvasObj(VS_CanvasObjId id)
{
    RemoveAll(m_objects, GetId(id));
}

void VS_CanvasObjManager::RemoveCanvasObj(iterator& it)
{
    it = m_objects.erase(it);
}

void VS_CanvasObjManager::RemoveCachedCanvasObj(VS_CanvasObjId id)
{
    RemoveAll(m_cached, GetId(id));
}

void VS_CanvasObjManager::RemoveCachedCanvasObj(iterator& it)
{
    it = m_cached.erase(it);
}

void VS_CanvasObjManager::MarkAllCanvasObjAsDirty(VS_CanvasObjId const& id)
{
    int const value = GetId(id);
    for (auto& [key, object] : m_objects)
    {
        if (key.id == value && object.get())
            object->SetDirty(true);
    }
}

void VS_CanvasObjManager::MarkAllCanvasObjColorsDirty()
{
    for (auto& [key, object] : m_objects)
    {
        if (object.get())
            object->SetColorDirty(true);
    }
}

void VS_CanvasObjManager::MarkAllCachedCanvasObjColorsDirty()
{
    for (auto& [key, object] : m_cached)
    {
        if (object.get())
            object->SetColorDirty(true);
    }
}

void VS_CanvasObjManager::FlushAllTextures()
{
    for (auto& [key, object] : m_objects)
    {
        if (object.get())
            object->FlushTexture();
    }
}
