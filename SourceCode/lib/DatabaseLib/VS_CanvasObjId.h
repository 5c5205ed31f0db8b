#pragma once
// The identifier under which a drawable (a recorded layer, a colour's gradient or texture shader) is
// registered with the canvas: an integer inside, 0 for none. Only VS_CanvasObjIdFriend, the base of the
// canvas front end and of canvas objects, converts between ids and integers, so that nobody makes up ids
// that collide with the running counter.

class VS_CanvasObjId
{
public:
    VS_CanvasObjId() = default;

    bool IsValid() const { return m_id != 0; }
    friend bool operator==(VS_CanvasObjId const& a, VS_CanvasObjId const& b) { return a.m_id == b.m_id; }
    friend bool operator!=(VS_CanvasObjId const& a, VS_CanvasObjId const& b) { return a.m_id != b.m_id; }
    friend bool operator<(VS_CanvasObjId const& a, VS_CanvasObjId const& b) { return a.m_id < b.m_id; }

private:
    friend class VS_CanvasObjIdFriend;
    int m_id = 0;
};

class VS_CanvasObjIdFriend
{
public:
    virtual ~VS_CanvasObjIdFriend();

    // A new identifier from the running counter; the first is 1. Not locked: GUI thread only.
    static VS_CanvasObjId GetUniqueId();
    static int GetId(VS_CanvasObjId const& id) { return id.m_id; }
    static VS_CanvasObjId CreateCanvasObjId(int value)
    {
        VS_CanvasObjId id;
        id.m_id = value;
        return id;
    }

    static int _iGlobalId;
};
