#pragma once
// Canvas objects over objects that are not canvas objects (tool managers, controls, the views themselves), so
// that grids, light tables, onion skins, the current drawing and tool feedback stack in one ordered canvas.
// The adapted object is not owned and may be null; a null object draws nothing.

#include "CCanvas.h"

class CGraphicOps;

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
