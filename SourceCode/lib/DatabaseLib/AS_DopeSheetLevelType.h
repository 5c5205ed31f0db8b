#pragma once
// The kind of a level; ordered by its number so that it can key ordered maps.

class AS_DopeSheetLevelType
{
public:
    // A fixed underlying type: numbers read from a stream may lie outside the named kinds.
    enum LevelTypes : int
    {
        eVectorDrawing = 0,
        eBitmapDrawing = 1,
        eSound = 2,
        ePeg = 3,
        eCamera = 4,
        eMedia = 5,
        // A kind the level factory makes nothing of and that has no colour preference.
        eUnused6 = 6,
        eEffect = 7,
        eParamGroup = 8,
        ePage = 9,
        eSkeleton = 10,
        eBone = 11
    };

    AS_DopeSheetLevelType() = default;
    AS_DopeSheetLevelType(LevelTypes type) : m_type(type) {}
    explicit AS_DopeSheetLevelType(int type) : m_type(static_cast<LevelTypes>(type)) {}

    LevelTypes GetType() const { return m_type; }

    friend bool operator==(AS_DopeSheetLevelType const& a, AS_DopeSheetLevelType const& b)
    {
        return a.m_type == b.m_type;
    }
    friend bool operator!=(AS_DopeSheetLevelType const& a, AS_DopeSheetLevelType const& b)
    {
        return a.m_type != b.m_type;
    }
    friend bool operator<(AS_DopeSheetLevelType const& a, AS_DopeSheetLevelType const& b)
    {
        return static_cast<int>(a.m_type) < static_cast<int>(b.m_type);
    }

private:
    LevelTypes m_type = eVectorDrawing;
};
