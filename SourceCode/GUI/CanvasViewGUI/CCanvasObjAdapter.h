#pragma once
// Canvas objects over objects that are not canvas objects (tool managers, controls, the views themselves), so
// that grids, light tables, onion skins, the current drawing and tool feedback stack in one ordered canvas.
// The adapted object is not owned and may be null; a null object draws nothing.

#include "CCanvas.h"

#include <cstdint>

class CAutoLightTableControl;
class CGraphicOps;
class COnionSkinControl;

// Calls the object's own Draw.
template <class T> class CCanvasObjAdapter : public CCanvasObj
{
public:
    explicit CCanvasObjAdapter(T* object) : m_object(object) {}
    void Draw(CGraphicOps& ops) override
    {
        if (m_object)
            m_object->Draw(ops);
    }
    T* GetObject() const { return m_object; }

private:
    T* m_object;
};

// Calls one chosen member function of the object (virtually when it is virtual).
template <class T> class CCanvasObjFunctionAdapter : public CCanvasObj
{
public:
    using Function = void (T::*)(CGraphicOps&);
    CCanvasObjFunctionAdapter(T* object, Function function) : m_function(function), m_object(object) {}
    void Draw(CGraphicOps& ops) override
    {
        if (m_object && m_function)
            (m_object->*m_function)(ops);
    }
    T* GetObject() const { return m_object; }

private:
    Function m_function;
    T* m_object;
};

// The drawing view's onion skin: the control draws the ghosts the application's onion-skin switch and counts
// ask for around the current cell, nothing during playback.
template <> class CCanvasObjAdapter<COnionSkinControl> : public CCanvasObj
{
public:
    explicit CCanvasObjAdapter(COnionSkinControl* object) : m_object(object) {}
    void Draw(CGraphicOps& ops) override;
    // What picks the ghosts and their tints: the switch and counts, the current cell and the preferences.
    bool GetBackdropKey(std::uint64_t& key) override;
    COnionSkinControl* GetObject() const { return m_object; }

private:
    COnionSkinControl* m_object;
};

// The drawing view's automatic light table: the control draws the other levels at the current frame while
// the application's switch is on, and during playback.
template <> class CCanvasObjAdapter<CAutoLightTableControl> : public CCanvasObj
{
public:
    explicit CCanvasObjAdapter(CAutoLightTableControl* object) : m_object(object) {}
    void Draw(CGraphicOps& ops) override;
    // The switch, playback, the wash preference and the current cell.
    bool GetBackdropKey(std::uint64_t& key) override;
    CAutoLightTableControl* GetObject() const { return m_object; }

private:
    CAutoLightTableControl* m_object;
};
