#pragma once
// A camera of a scene: its position, frame size, a field of view fixed or animated by a keyframed function,
// and the frames in which it is used. Cameras are clonable levels without the transform part of pegs.

#include "AS_ClonableLevel.h"
#include "AS_CommonLevel.h"
#include "CFunctionBase.h"
#include "CPersistentType.h"

#include <optional>

class DD_DragMode;

// The shared data of a camera and its clones: a name and an id only.
class AS_CommonCameraLevel : public AS_CommonLevel
{
public:
    AS_CommonCameraLevel() = default;
    AS_CommonCameraLevel(UT_String const& name, AS_CommonLevelId const& id) : AS_CommonLevel(name, id) {}
    // The source is not used: a camera's data is all in the level.
    AS_CommonCameraLevel(UT_String const& name, AS_CommonLevelId const& id, AS_CommonCameraLevel const*)
        : AS_CommonLevel(name, id)
    {
    }
    ~AS_CommonCameraLevel() override;
};

class AS_CameraLevelObj : public AS_ClonableLevel
{
public:
    // The field of view is kept between these, in degrees.
    static constexpr double kMinimumFOV = 10.0;
    static constexpr double kMaximumFOV = 150.0;

    AS_CameraLevelObj();
    AS_CameraLevelObj(DopeSheetLevelId const& id, AS_CommonCameraLevel* common, int range, int width,
                      int height);
    ~AS_CameraLevelObj() override;

    static AS_CameraLevelObj* BuildCamera(UT_String const& name, DopeSheetLevelId const& id, int range,
                                          int width, int height);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;

    // Level interface.
    void ClearModifiedFlag(bool) override {}
    // 0 while the field of view is constant.
    int Range() const override { return m_constantFOV ? 0 : m_range; }
    int FirstFrame() const override { return m_firstFrame; }
    // Kept as the stored form has always answered it: one past the last frame the camera covers.
    int LastFrame() const override { return FirstFrame() + Range(); }
    bool IsClonable() const override { return false; }
    bool IsDuplicatable() const override { return true; }
    void SetCameraFrameSize(double width, double height) override
    {
        m_width = width;
        m_height = height;
    }
    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;

    double ClipFOV(double fov) const;
    double GetFOVValueAt(double frame);
    void InitializeCamera(int range, int width, int height);
    void PropertyCopy(AS_CameraLevelObj const* source);
    void CloneData(AS_CameraLevelObj* target) const;

    double GetPositionNS() const { return m_positionNS; }
    double GetPositionEW() const { return m_positionEW; }
    double GetPositionFB() const { return m_positionFB; }
    void SetPositionNS(double v) { m_positionNS = v; }
    void SetPositionEW(double v) { m_positionEW = v; }
    void SetPositionFB(double v) { m_positionFB = v; }
    double GetHeight() const { return m_height; }
    double GetWidth() const { return m_width; }
    void SetHeight(double v) { m_height = v; }
    void SetWidth(double v) { m_width = v; }
    bool IsConstantFOV() const { return m_constantFOV; }
    void SetConstantFOV(bool constant) { m_constantFOV = constant; }
    double GetFixedFOV() const { return m_fixedFOV; }
    void SetFixedFOV(double fov) { m_fixedFOV = fov; }
    CFunctionBase* GetFOVFunction() const { return m_fovFunction.Get(); }
    CFunctionBox* GetFOVFunctionBox() { return &m_fovFunction; }
    void SetFirstFrame(int frame) { m_firstFrame = frame; }
    void SetRange(int range) { m_range = range; }
    int GetStoredRange() const { return m_range; }

    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store);

    // Drag and drop.
    void CreateLevelProperties(CPersistentStore& store) const;
    void DropProperties(CPersistentStore& store, bool apply);
    std::optional<int> CreateSequence(int first, DD_DragMode const& mode) const;
    bool DropSequence(long dropFrame, std::optional<int> offset);

private:
    int m_range = 10;
    int m_firstFrame = 0;
    double m_positionNS = 0.0;
    double m_positionEW = 0.0;
    double m_positionFB = 0.0;
    double m_height = 480.0;
    double m_width = 640.0;
    CFunctionBox m_fovFunction;
    bool m_constantFOV = true;
    double m_fixedFOV = 30.0;
};

template <> unsigned short const CPersistentType<AS_CameraLevelObj>::s_id;
template <> unsigned short const CPersistentType<AS_CommonCameraLevel>::s_id;
