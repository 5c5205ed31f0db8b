#pragma once
// 3D functions: a keyframed position in space, from which a position can be asked at any frame. Points
// locked in time are keys; the others are motion points that shape the path and receive frames of their own
// on the smooth kind. Every function keeps a sampled form of itself, rebuilt lazily once marked dirty.

#include "CDiscretized3DCurve.h"
#include "CPersistentObjBase.h"
#include "SP_Points.h"

#include <vector>

class CFunctionBase;
class CFunctionBox;
class CPersistentStore;

class C3DFunctionPoint
{
public:
    C3DPoint m_position;
    short m_pointNumber = 0;
    double m_frame = 0.0;
    bool m_lockedInTime = false;
    bool m_constantInterval = false;
    bool m_lockedInSpace = false;

    C3DFunctionPoint() = default;
    C3DFunctionPoint(bool lockedInSpace, bool lockedInTime)
        : m_lockedInTime(lockedInTime), m_lockedInSpace(lockedInSpace)
    {
    }
    virtual ~C3DFunctionPoint();
    virtual C3DFunctionPoint* Clone() const = 0;
    virtual void Load(CPersistentStore& store);
    virtual void Store(CPersistentStore& store) const;

    short GetPointNumber() const { return m_pointNumber; }
    void SetPointNumber(short number) { m_pointNumber = number; }
    bool GetLockedInTime() const { return m_lockedInTime; }
    void SetLockInTime(bool lock) { m_lockedInTime = lock; }
    bool GetLockedInSpace() const { return m_lockedInSpace; }
    void SetLockInSpace(bool lock) { m_lockedInSpace = lock; }
    // Copies the fields every point kind has (position, number, frame and the three flags).
    void CopyBaseFields(C3DFunctionPoint const& other);

protected:
    C3DFunctionPoint(C3DFunctionPoint const&) = default;
    C3DFunctionPoint& operator=(C3DFunctionPoint const&) = default;
};

class C3DFunction;

// The holder of one 3D function, shared like CFunctionBox; it owns its function.
class C3DFunctionBox
{
public:
    C3DFunctionBox() = default;
    explicit C3DFunctionBox(C3DFunction* function) : m_function(function) {}
    C3DFunctionBox(C3DFunctionBox const&) = delete;
    C3DFunctionBox& operator=(C3DFunctionBox const&) = delete;
    ~C3DFunctionBox();

    C3DFunction* Get() const { return m_function; }
    void Replace(C3DFunction* function);
    C3DFunction* Release();

private:
    C3DFunction* m_function = nullptr;
};

class C3DFunction : public CPersistentObjBase
{
public:
    using PointList = std::vector<C3DFunctionPoint*>;

    C3DFunction(bool depthLocked, C3DPoint const& defaultValue);
    C3DFunction(C3DFunction const&) = delete;
    C3DFunction& operator=(C3DFunction const&) = delete;

    // Virtual operations, in slot order.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    ~C3DFunction() override;
    virtual int GetSize();
    virtual bool IsKeyPoint(double frame);
    virtual void ReInterpolateFrames(std::vector<C3DFunctionPoint*>& points);
    virtual void SetLockedInTime(short number, double frame, bool lock);
    virtual void SetLockedInSpace(short number, double frame, bool lock);
    virtual C3DFunction* Duplicate(bool withPoints) = 0;
    virtual void MakeCopy(C3DFunction* source) = 0;
    virtual C3DPoint ValueAt(double frame, bool flag = false, C3DPoint* before = nullptr,
                             C3DPoint* after = nullptr) = 0;
    virtual void DiscretizeCurve(bool force) = 0;
    virtual void SetFunctionResolution(short resolution) { m_resolution = resolution; }
    virtual short GetFunctionResolution() const { return m_resolution; }
    virtual void AddPoint(bool constant, C3DPoint const& position, double frame, short& number,
                          bool lockedInTime, bool skipIfOnPath, double tolerance) = 0;
    virtual short GetKeyPointNumber(double frame);
    virtual void MovePoint(short number, C3DPoint const& position, double& frame) = 0;
    virtual void ChangeDuration(short duration, bool stretch, bool atStart);
    virtual short MakeKeyPoint(C3DPoint const& position, double frame, short& number, bool lockedInTime,
                               bool skipIfOnPath, double tolerance);
    virtual void MakeCopyFromPoints(std::vector<C3DPoint> const& positions, int firstFrame, int count,
                                    CFunctionBox* velocity);
    virtual void LoadPointList(CPersistentStore& store);
    virtual C3DFunctionPoint* MakeNewPointObject() = 0;

    // Access.
    PointList& GetPointList() { return m_pointList; }
    PointList const& GetPointList() const { return m_pointList; }
    C3DFunctionPoint* GetFunctionPoint(short number) const;
    CDiscretized3DCurve* GetDiscretizedCurve() { return &m_discretizedCurve; }
    bool IsDepthLocked() const { return m_depthLocked; }
    C3DPoint getDefaultValue() const { return m_defaultValue; }
    void setDefaultValue(C3DPoint const& value) { m_defaultValue = value; }
    int GetDuration() const;
    void MakeDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    void ClearDiscretization();

    // Lookup.
    C3DFunctionPoint* GetSegmentKeyPoint(int frame) const;
    short GetPreviousPoint(double frame) const;
    short GetNextPoint(double frame) const;
    void GetBracketedFramePoint(int frame, C3DPoint& at, C3DPoint& before, C3DPoint& after);

    // Editing.
    bool ClearKeyPoint(double frame);
    void RemovePoint(short number);
    void Resequence();
    void OffsetFunction(C3DPoint const& offset);
    void shiftAllKeyFrames(int delta);
    void DuplicatePoint(int from, int to, bool keyAtSource);
    void StretchDuration(short duration);
    void StretchDuration(double factor, int origin);
    void ExtendDuration(short duration, bool atStart);
    int ClearPoints(int start, int count);
    void clearAllPoints();
    void OffsetPoints(int start, int delta);
    void FixFunctionEnds(int duration);
    // Makes both ends keys; warns (once per call) when it had to. The second argument is not used.
    bool fixMotionPathLooseKeys(int& lastFrame, int);
    void InsertFunctionRange(C3DFunction* source, int sourceStart, int count, int destinationStart,
                             bool addBoundaryKeys, bool insert, float dx, float dy, float dz);

    static bool CompareKeyPointNumberPred(C3DFunctionPoint const* a, C3DFunctionPoint const* b);
    static bool CompareFrameNumberPred(C3DFunctionPoint const* a, C3DFunctionPoint const* b);

    // The largest frame a stored point may carry: the frame tables are addressed by 16-bit frames.
    static constexpr double kMaxFrame = 32767.0;

protected:
    // The empty point that a stored point is read into; its fields are all overwritten by its Load.
    virtual C3DFunctionPoint* MakePointToLoad() { return MakeNewPointObject(); }
    // A copy of point as a point of this function's kind (a clone when the kinds match).
    C3DFunctionPoint* AdoptedCopy(C3DFunctionPoint const& point);
    // A point's position in the list by number (binary search), -1 when none.
    int IndexOfNumber(short number) const;
    // Inserts point before where, taking the number of the point it displaces (one past the last at the end)
    // and numbering every later point one higher.
    void InsertNumbered(PointList::iterator where, C3DFunctionPoint* point);

    PointList m_pointList;
    CDiscretized3DCurve m_discretizedCurve;
    short m_resolution = 40;
    bool m_dirty = true;
    bool m_depthLocked = false;
    C3DPoint m_defaultValue;
};
