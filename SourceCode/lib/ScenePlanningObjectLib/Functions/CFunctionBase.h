#pragma once
// Animatable functions: a keyframed scalar value of time. The base holds the ordered key points and
// implements evaluation, key lookup, key creation, the inverse lookup of a frame from a value, the stream
// form and the whole-function timing edits; the kinds supply the curve between two keys.

#include "CPersistentObjBase.h"
#include "SP_Points.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class CDiscretizedCurve;
class CPersistentStore;

// One spline handle: an absolute (frame, value) position and its identifier (2k left, 2k+1 right of key k).
class CUIControlPoint
{
public:
    C2DPoint m_position;
    short m_controlPointID = 0;

    CUIControlPoint() = default;
    CUIControlPoint(C2DPoint const& position, short id) : m_position(position), m_controlPointID(id) {}
    virtual ~CUIControlPoint();
    CUIControlPoint(CUIControlPoint const&) = default;
    CUIControlPoint& operator=(CUIControlPoint const&) = default;

    // Frame and value as float32, then the identifier as int16.
    virtual void Load(CPersistentStore& store);
    virtual void Store(CPersistentStore& store) const;

    void SetControlPointID(short id) { m_controlPointID = id; }
    short GetControlPointID() const { return m_controlPointID; }
};

// The abstract key point: (frame, value), the handle-move mode kept with the key, its number in the list and
// the constant (hold) flag.
class CFunctionPoint
{
public:
    C2DPoint m_position;
    // Never filled by the functions themselves; counted by GetSize when present.
    std::unique_ptr<std::vector<CUIControlPoint>> m_uiControlPoints;
    short m_pointMode = 0;
    short m_pointNumber = 0;
    bool m_constant = false;

    CFunctionPoint() = default;
    virtual ~CFunctionPoint();

    virtual int GetSize() const;
    virtual CFunctionPoint* Clone() const = 0;
    virtual short GetRightControlPointID() const = 0;
    virtual short GetLeftControlPointID() const = 0;
    virtual void SetLeftControlPointID(short id) = 0;
    virtual void SetRightControlPointID(short id) = 0;
    virtual CUIControlPoint* GetRightControlPoint() = 0;
    virtual CUIControlPoint* GetLeftControlPoint() = 0;
    virtual std::vector<CUIControlPoint>* GetUIControlPoints() = 0;
    virtual C2DPoint ValidateControlPointMove(CUIControlPoint* handle, double frame, double value) = 0;
    // Copies position, point mode, point number and constant flag from a point of any kind.
    virtual void Convert(CFunctionPoint const& other);
    // frame += dx; value += dy when dy is not 0, else value *= scale.
    virtual void Offset(double dx, double dy, double scale);
    virtual void Load(CPersistentStore& store);
    virtual void Store(CPersistentStore& store) const;
    // Sets the position; kinds with handles also place them along the tangent.
    virtual void SetKeyPointValue(double frame, double value, C2DPoint const& tangent);

    void SetPointMode(short mode) { m_pointMode = mode; }
    void SetPointNumber(short number) { m_pointNumber = number; }
    double Frame() const { return m_position.x; }
    double Value() const { return m_position.y; }

protected:
    CFunctionPoint(CFunctionPoint const& other);
    CFunctionPoint& operator=(CFunctionPoint const& other);
};

// A key point without handles: the points of linear and velocity-based functions.
class CPlainFunctionPoint : public CFunctionPoint
{
public:
    short GetRightControlPointID() const override { return 0; }
    short GetLeftControlPointID() const override { return 0; }
    void SetLeftControlPointID(short) override {}
    void SetRightControlPointID(short) override {}
    CUIControlPoint* GetRightControlPoint() override { return nullptr; }
    CUIControlPoint* GetLeftControlPoint() override { return nullptr; }
    std::vector<CUIControlPoint>* GetUIControlPoints() override { return nullptr; }
    C2DPoint ValidateControlPointMove(CUIControlPoint*, double, double) override { return C2DPoint(); }
};

class CFunctionBase;

// The holder of one function, shared by the owning level, the editor adapters and velocity-based functions,
// so that a replaced function is seen by every holder at once. The box owns its function: replacing it
// deletes the old one.
class CFunctionBox
{
public:
    CFunctionBox() = default;
    explicit CFunctionBox(CFunctionBase* function) : m_function(function) {}
    CFunctionBox(CFunctionBox const&) = delete;
    CFunctionBox& operator=(CFunctionBox const&) = delete;
    ~CFunctionBox();

    CFunctionBase* Get() const { return m_function; }
    // Holds function from now on and deletes the one held before (unless it is the same).
    void Replace(CFunctionBase* function);
    // Gives the function up without deleting it.
    CFunctionBase* Release();

private:
    CFunctionBase* m_function = nullptr;
};

class CFunctionBase : public CPersistentObjBase
{
public:
    using PointList = std::vector<CFunctionPoint*>;

    // The most keys a function can hold: a key's number is stored in 16 signed bits, so numbers run from 0 to
    // 32,767 and one more key would wrap to a negative number that no lookup finds.
    static constexpr std::size_t kMaxKeys = 32768;

    enum enPointMode
    {
        PointModeG0 = 0,
        PointModeG1 = 1,
        PointModeC1 = 2
    };

    enum enSPCurveType
    {
        SPCurveInterpolation = 0,
        SPCurveSpline = 1,
        SPCurveVelocityBased = 2
    };

    explicit CFunctionBase(float defaultValue = 0.0f);
    CFunctionBase(CFunctionBase const&) = delete;
    CFunctionBase& operator=(CFunctionBase const&) = delete;

    // Virtual operations, in slot order.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    ~CFunctionBase() override;
    virtual int GetSize();
    virtual int GetDuration();
    virtual bool ChangeDuration(short duration, bool scale, bool stretch, bool atStart);
    virtual bool AllowReshape() = 0;
    virtual void Reshape(short shape) = 0;
    virtual void ReshapeOneSegment(short key, short shape) = 0;
    virtual void ReshapeConstant(double value) = 0;
    virtual void ReshapeConstantOneSegment(short key, double value) = 0;
    virtual CUIControlPoint* GetControlPoint(short id) = 0;
    virtual CFunctionPoint* GetKeyPoint(short number);
    virtual C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) = 0;
    virtual short GetControlPointID(double frame, double value) = 0;
    virtual void AddPoint(bool linearHandles, bool constant, double frame, double value,
                          bool adjustNeighbours) = 0;
    virtual void RemovePoint(short number) = 0;
    virtual CFunctionPoint* GetFunctionPoint(short number);
    virtual CFunctionBase* Duplicate(bool withPoints) = 0;
    virtual void MakeCopy(CFunctionBase* source, bool withPoints) = 0;
    virtual double ValueAt(double frame);
    virtual double FrameFromValue(CDiscretizedCurve& curve, double value, double hintFrame);
    virtual void DiscretizeCurve(CDiscretizedCurve& curve, double resolution) = 0;
    virtual void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) = 0;
    virtual double CurveValue(int lo, int hi, double frame) = 0;
    virtual void MovePoint(short number, double& value, double& frame) = 0;
    virtual void SetConstantKeyFrame(short number, bool constant) = 0;
    virtual CFunctionPoint* GetSegmentKeyPoint(double frame);
    virtual short GetKeyPointNumber(double frame);
    virtual bool IsKeyPoint(double frame);
    virtual PointList* GetPointList();
    virtual void LoadPointList(CPersistentStore& store);
    virtual CFunctionPoint* MakeNewPointObject() = 0;
    virtual void OffsetFunction(double delta);
    virtual short DuplicatePoint(int from, int to, bool keyAtSource);
    virtual short MakeKeyPoint(int frame, double value, bool skipIfClose, double tolerance,
                               bool adjustNeighbours);
    virtual void MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count, bool flatHandles);
    virtual C2DPoint GetTangentAtFrame(int lo, int hi, double frame);
    virtual void Convert(CFunctionBase const& source) = 0;

    // Not virtual.
    PointList const& Points() const { return m_pointList; }
    void SetNeverCreateConstantKeyFrame(bool never) { m_neverCreateConstantKeyFrame = never; }
    bool CanCreateConstantKeyFrame() const { return !m_neverCreateConstantKeyFrame; }
    float getDefaultValue() const { return m_defaultValue; }
    void setDefaultValue(float value) { m_defaultValue = value; }
    bool ClearKeyPoint(double frame);
    void shiftAllKeyFrames(int delta);
    void Resequence();
    C2DPoint GetTangentAtFrame(double frame);
    void clearAllPoints();

    // Whole-function timing and range edits. None renumbers the points unless said.
    void StretchDuration(double factor, int offset);
    void StretchDuration(short duration);
    bool ExtendDuration(short duration, bool atStart);
    bool ExtendDurationAndScale(short duration, bool atStart);
    void OffsetPoints(int start, int delta);
    int ClearPoints(int start, int count);
    void InsertFunctionRange(CFunctionBase* source, int sourceStart, int count, int destStart,
                             bool addEndKeys, bool insert, float valueOffset, float valueScale);
    void FixFunctionEnds(int duration, bool create);
    void FixVelocityScale();
    void mapImage(double low, double high);

    static bool ComparePred(CFunctionPoint const* a, CFunctionPoint const* b);
    static bool CompareKeyPointPred(CFunctionPoint const* a, CFunctionPoint const* b);

protected:
    // Inserts point before the first key with a greater frame; false (point untouched) when a key already
    // holds its frame.
    bool InsertByFrame(CFunctionPoint* point);
    // Index of the point with that number, -1 when none. The number is the index once the points are
    // numbered, which answers at once; range edits may leave the numbers stale, so the list is searched
    // when it is not.
    int IndexOfNumber(short number) const;
    // Removes and deletes the point at index.
    void ErasePoint(size_t index);
    // Removes and deletes the point with that number and numbers the later points one lower; the index it
    // stood at, -1 (nothing removed) when no point has that number.
    int RemoveNumberedPoint(short number);
    // The value of a segment evaluation that frame or the keys lo-hi leave outside the segment: 0 when hi
    // does not follow lo, the default value before the first key or with no keys, the last key's value from
    // the last key on; empty when frame is to be evaluated on the segment.
    std::optional<double> ValueOutsideSegment(int lo, int hi, double frame) const;
    // The shared start of extending to duration: the keys past the point the duration grows or shrinks at
    // move by the change, and the keys are renumbered. Gives the result when nothing further is to do (no
    // keys, a lone key moved, no change, a point outside the function); empty with the old duration and the
    // change filled in when the caller goes on.
    std::optional<bool> ShiftForNewDuration(short duration, bool atStart, int& oldDuration, int& delta);
    // A copy of point as a key of this function's kind (a clone when the kinds match).
    CFunctionPoint* AdoptedCopy(CFunctionPoint const& point);
    // Default values of new keys made by edits: the preferences, with the never-constant flag applied.
    bool NewKeysConstant() const;

    PointList m_pointList;
    bool m_neverCreateConstantKeyFrame = false;
    float m_defaultValue = 0.0f;
};

// Clamps the frames of left's right handle and right's left handle into [left.frame, right.frame].
void FixAdjacentControlPoint(CFunctionPoint* left, CFunctionPoint* right);
// p.value = pivot + (p.value - pivot) * factor.
template <class P> void ScalePoint(P& point, double pivot, double factor)
{
    point.m_position.y = pivot + (point.m_position.y - pivot) * factor;
}
// The value of a velocity handle when its segment from a to b becomes the segment from a2 to b2.
void clacNewVelocityHandle(C2DPoint& handle, C2DPoint const& oldStart, C2DPoint const& oldEnd,
                           C2DPoint const& newStart, C2DPoint const& newEnd);
