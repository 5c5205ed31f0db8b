#pragma once
// Identifiers of registered drawables. The integer inside a VS_CanvasObjId is reachable only through
// VS_CanvasObjIdFriend, the base of the canvas front end and of canvas objects, so that the rest of the
// program treats identifiers as opaque.

class VS_CanvasObjId
{
public:
    VS_CanvasObjId() = default;

    bool operator==(VS_CanvasObjId const& other) const { return m_id == other.m_id; }
    bool operator!=(VS_CanvasObjId const& other) const { return m_id != other.m_id; }
    bool operator<(VS_CanvasObjId const& other) const { return m_id < other.m_id; }

private:
    friend class VS_CanvasObjIdFriend;
    explicit VS_CanvasObjId(int id) : m_id(id) {}

    int m_id = 0;
};

class VS_CanvasObjIdFriend
{
public:
    virtual ~VS_CanvasObjIdFriend();

    // A new identifier from the running counter; the first is 1. Not locked: GUI thread only.
    static VS_CanvasObjId GetUniqueId();
    static VS_CanvasObjId CreateCanvasObjId(int id) { return VS_CanvasObjId(id); }
    static int GetId(VS_CanvasObjId const& id) { return id.m_id; }

    static int _iGlobalId;
};
