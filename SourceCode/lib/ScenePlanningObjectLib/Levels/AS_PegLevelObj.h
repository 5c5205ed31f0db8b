#pragma once
// A peg: a level without artwork whose animated transform the levels nested below it inherit. Its channels
// live in the shared peg data (shared with its clones); the level keeps its own placement (first keyframe,
// offsets, looping) through the transform part.

#include "AS_ClonableLevel.h"
#include "AS_CommonPegLevel.h"
#include "AS_PegLevelBase.h"
#include "CPersistentType.h"

#include <algorithm>
#include <limits>
#include <optional>

class DD_DragMode;
class DD_DropMode;
class SP_DropRegister;

class AS_PegLevelObj : public AS_ClonableLevel, public AS_PegLevelBase
{
public:
    AS_PegLevelObj();
    AS_PegLevelObj(DopeSheetLevelId const& id, AS_CommonPegLevel* common, AS_DopeSheetLevelType const& type);
    ~AS_PegLevelObj() override;

    // A new peg over new shared peg data of the given duration.
    static AS_PegLevelObj* BuildPeg(UT_String const& name, DopeSheetLevelId const& id, int duration);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    void SetCloneBrother(AS_ClonableLevel* brother) override;

    // Level interface.
    void ClearModifiedFlag(bool) override {}
    int Range() const override { return GetKeyframeRange(); }
    int FirstFrame() const override { return GetFirstKeyframe(); }
    // Durations and loop ranges read from files can reach the ends of the int range: the sums are held there.
    int LastFrame() const override { return HeldFrame(GetFirstKeyframe() + (GetKeyframeDuration() - 1LL)); }
    virtual int LastFrameWithLoops() const
    {
        return HeldFrame(GetFirstKeyframe() + (GetKeyframeRange() - 1LL));
    }
    bool IsClonable() const override { return true; }
    bool IsDuplicatable() const override { return true; }
    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    UT_String GetDecoratedLevelName() const override { return AS_ClonableLevel::GetDecoratedLevelName(); }
    DopeSheetLevelId const& GetLevelId() const override { return AS_ClonableLevel::GetLevelId(); }
    AS_CommonPegLevel* GetCommonPegLevel() const override { return m_commonPeg; }
    // The pivot of the vector drawing below the peg, through the composition order the peg was given.
    bool GetDrawingPivot(int frame, C3DPoint& pivot) const override;

    // Cells: inserting frames before the peg moves it, inside it inserts frames in its channels.
    virtual void CreateCells(int frame, bool insert, int count);
    // Removes frames from the peg (the exposure sheet's deletion); nothing with read mode 2.
    virtual void DeleteCells(int first, int count, DD_DropMode const& mode);

    // Matrices.
    void GetMatrix(VS_Matrix& m, double frame, bool withOrientRotation) override;
    void GetMatrix(VS_Matrix& m, double frame) override { GetMatrix(m, frame, true); }
    void GetMatrixWithoutOrientRotation(VS_Matrix& m, double frame) override { GetMatrix(m, frame, false); }
    void GetTranslationRotationMatrix(VS_Matrix& m, double frame) override;
    void GetInvTranslationRotationMatrix(VS_Matrix& m, double frame) override;

    // The per-instance record; from version 57 on a neutral block of element placement comes first.
    virtual void PropertyStore(CPersistentStore& store) const;
    virtual void PropertyLoad(CPersistentStore& store, bool dropped, bool apply);
    virtual void PropertyCopy(AS_PegLevelBase* source) { PegPropertyCopy(source); }

    // Drag and drop: the payload of the level, reading it back, the offset a dragged range travels with and
    // the merge of a dropped peg.
    void CreateLevelProperties(CPersistentStore& store) const;
    void DropProperties(CPersistentStore& store, bool apply);
    std::optional<int> CreateSequence(int first, DD_DragMode const& mode) const;
    bool DropSequence(long dropFrame, long length, std::optional<int> offset, DD_DropMode const& mode,
                      SP_DropRegister& dropped, AS_DopeSheetId const& sceneId);

protected:
    static int HeldFrame(long long frame)
    {
        return static_cast<int>(
            std::clamp<long long>(frame, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // The registry's object of a kind built on the peg.
    explicit AS_PegLevelObj(AS_DopeSheetLevelType const& type);
    // Takes source's per-instance record and, when asked, its level data.
    void CopyInto(AS_PegLevelObj* target, bool withData);
    // The translation (path and offsets), rotation without orientation and the pivot pair at a frame.
    void TranslationRotationParts(double frame, C3DPoint& t, double& rotation, C3DPoint& p, C3DPoint& q);
    void RefreshCommonPeg();

private:
    AS_CommonPegLevel* m_commonPeg = nullptr;
};

template <> unsigned short const CPersistentType<AS_PegLevelObj>::s_id;
