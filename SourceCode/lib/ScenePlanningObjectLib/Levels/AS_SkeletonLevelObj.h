#pragma once
// A skeleton: a peg that roots a hierarchy of bones below it, with the settings of its display and of the
// deformation its bones apply.

#include "AS_PegLevelObj.h"
#include "VS_RGBA.h"

#include <vector>

class AS_SkeletonLevelObj : public AS_PegLevelObj
{
public:
    struct Attributes
    {
        Attributes() { Initilialize(); }
        void Initilialize();

        VS_RGBA m_color;
        int m_vectorQuality = 7;
        bool m_deformationDisabled = false;
        bool m_skeletonHidden = false;
        bool m_pegCurvesHidden = true;
        bool m_rootHidden = true;
        bool m_influenceShown = true;
    };

    AS_SkeletonLevelObj();
    AS_SkeletonLevelObj(DopeSheetLevelId const& id, AS_CommonPegLevel* common,
                        AS_DopeSheetLevelType const& type);
    ~AS_SkeletonLevelObj() override;

    static AS_SkeletonLevelObj* BuildSkeleton(UT_String const& name, DopeSheetLevelId const& id,
                                              int duration);
    static AS_SkeletonLevelObj* BuildSkeletonLevel(UT_String const& name, DopeSheetLevelId const& id)
    {
        return BuildSkeleton(name, id, 0);
    }

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    bool IsClonable() const override { return false; }
    bool IsDuplicatable() const override { return false; }
    AS_DopeSheetLevelObj* Duplicate(UT_String const&, DopeSheetLevelId const&, bool) override
    {
        return nullptr;
    }
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const&, bool) override { return nullptr; }

    void GetRestingData(Attributes& attributes) const { attributes = m_attributes; }
    Attributes& GetAttributes() { return m_attributes; }
    // The kinds of group a skeleton can make below it, and their names.
    static std::vector<int> GetGroupListTypes();
    static std::vector<UT_String> GetGroupList();

private:
    Attributes m_attributes;
};

template <> unsigned short const CPersistentType<AS_SkeletonLevelObj>::s_id;
