#pragma once
// Effect levels (level type 7) apply one effect over a span of frames to the levels nested under them; their
// shared data owns the effect and the length of its animated functions, so clones show the same effect.
// Parameter group levels (level type 8) are rows without frames that group levels under a parent: the
// parameters of an effect (the clipping effect's "Mask") or the bone and skin groups of a skeleton.

#include "AS_ClonableLevel.h"
#include "CPersistentType.h"
#include "FX_Effects.h"

#include <memory>

class AS_CommonEffect : public AS_CommonLevel
{
public:
    static constexpr int kDefaultDuration = 20;

    AS_CommonEffect() = default;
    // Takes ownership of the effect.
    AS_CommonEffect(UT_String const& name, AS_CommonLevelId const& id, FX_Base* effect);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    FX_Base* GetEffect() const { return m_effect.get(); }
    int GetEffectDuration() const { return m_duration; }
    void SetEffectDuration(int duration) { m_duration = duration; }
    bool IsEffectDynamic() const { return m_effect && m_effect->IsEffectDynamic(); }
    bool IsKeyFrame(int frame) const { return m_effect && m_effect->IsKeyFrame(frame); }

    // The property part: the duration and the effect.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store);

private:
    std::unique_ptr<FX_Base> m_effect;
    int m_duration = kDefaultDuration;
};

class AS_EffectLevel : public AS_ClonableLevel
{
public:
    AS_EffectLevel();
    AS_EffectLevel(DopeSheetLevelId const& id, AS_CommonEffect* common);

    // Takes ownership of the effect (may be null).
    static AS_DopeSheetLevelObj* BuildLevel(UT_String const& name, DopeSheetLevelId const& id,
                                            FX_Base* effect);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;

    AS_CommonEffect* GetCommonEffect() const;
    FX_Base* GetEffect() const;
    bool HasParameters() const;
    bool IsEffectDynamic() const;
    int GetStartFrame() const { return m_startFrame; }
    void SetStartFrame(int frame) { m_startFrame = frame; }
    int GetLengthOverride() const { return m_lengthOverride; }
    int GetFunctionDuration() const;
    void SetFunctionDuration(int duration);

    int FirstFrame() const override { return m_startFrame; }
    int LastFrame() const override;
    int Range() const override;
    // Longer than the functions sets an override, equal clears it, shorter changes nothing.
    void SetRange(int range);
    bool IsKeyFrame(int frame) const;
    int GetControlledFrameNumber(int frame) const;
    // The effect's own frame at a scene frame; a level longer than its functions repeats them.
    int GetEffectiveFrameNumber(int frame) const;

    UT_String GetLevelName() const override;
    UT_String GetDecoratedLevelName() const override;
    void ClearModifiedFlag(bool) override {}
    bool IsClonable() const override;
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    // Drop shadows may be the selected parent of the levels under them.
    virtual bool CanBeSelectedParent() const;
    using AS_DopeSheetLevelObj::CanBeSelectedParent;

    // Drag and drop: the start offset a dragged range carries, and the start frame of a drop at `from` with
    // the carried offset (the present start when the payload carries none); never before frame 0.
    int GetDragStartOffset(long from) const { return m_startFrame - static_cast<int>(from); }
    void DropStartOffset(long from, bool hasOffset, int offset);

    // The property part: start frame and length override.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store);

private:
    int m_startFrame = 0;
    int m_lengthOverride = 0;
};

class AS_CommonParamGroupLevel : public AS_CommonLevel
{
public:
    AS_CommonParamGroupLevel() = default;
    AS_CommonParamGroupLevel(UT_String const& name, AS_CommonLevelId const& id) : AS_CommonLevel(name, id) {}
};

class AS_ParamGroupLevel : public AS_ClonableLevel
{
public:
    enum GroupType : int
    {
        eNoGroup = -1,
        eSkinGroup = 0,
        eBoneGroup = 1,
        eEffectParameter = 2
    };

    AS_ParamGroupLevel();
    AS_ParamGroupLevel(DopeSheetLevelId const& id, AS_CommonParamGroupLevel* common, GroupType type);

    static AS_DopeSheetLevelObj* BuildLevel(UT_String const& name, DopeSheetLevelId const& id,
                                            GroupType type);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    GroupType GetGroupType() const { return m_groupType; }
    UT_String GetDecoratedLevelName() const override { return GetLevelName(); }
    // A row keeps the name it was made with.
    void SetLevelName(UT_String const&) override {}
    void ClearModifiedFlag(bool) override {}
    int Range() const override { return 0; }
    int FirstFrame() const override { return 0; }
    int LastFrame() const override { return 0; }
    UT_String GetExtension() const override { return UT_String(); }
    UT_String GetSubDir() const override { return UT_String(); }
    bool IsClonable() const override { return false; }
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const&, bool) override { return nullptr; }
    // Rows carry nothing through drag and drop but their properties.
    bool DropSequence() const { return false; }

    // The group type as drag properties carry it, read as the stream's version says.
    void GroupTypeStore(CPersistentStore& store) const;
    void GroupTypeLoad(CPersistentStore& store);

private:
    GroupType m_groupType = eNoGroup;
};

template <> unsigned short const CPersistentType<AS_EffectLevel>::s_id;
template <> unsigned short const CPersistentType<AS_CommonEffect>::s_id;
template <> unsigned short const CPersistentType<AS_ParamGroupLevel>::s_id;
template <> unsigned short const CPersistentType<AS_CommonParamGroupLevel>::s_id;
