#pragma once
// The channel between the exposure grid's widgets and the controller that turns what the user did into
// commands: each operation builds one record of an action and tells every observer but the sender.

#include "AS_COVisIdx.h"
#include "OB_Observable.h"
#include "UT_String.h"

#include <memory>

// The object being dragged out of or dropped on the grid; the drag payloads implement it.
class DS_GridDragObject
{
public:
    virtual ~DS_GridDragObject() = default;
};

// The options of a drop; the drag payloads implement it. A record holds its own copy.
class DS_GridDropMode
{
public:
    virtual ~DS_GridDropMode() = default;
    virtual std::unique_ptr<DS_GridDropMode> Clone() const = 0;
};

class DS_VelmarGridUpdateData
{
public:
    enum Kind : int
    {
        eGridReOrder = 0,
        eSelectionChange = 1,
        eRenameCell = 2,
        eRefreshList = 3,
        eLevelVisible = 4,
        eListReOrder = 5,
        eLevelHide = 6,
        // 7 is not used.
        eStartDrag = 8,
        eDropDrag = 9,
        eUpdateDragExposure = 10,
        eChangeColumnSize = 11,
        eScrollToLevel = 12,
        eImportSound = 13
    };

    DS_VelmarGridUpdateData() = default;
    DS_VelmarGridUpdateData(DS_VelmarGridUpdateData const& other);
    DS_VelmarGridUpdateData& operator=(DS_VelmarGridUpdateData const& other);
    ~DS_VelmarGridUpdateData();

    DS_GridDragObject* m_dragObject = nullptr;
    int m_kind = eGridReOrder;
    UT_String m_text;
    int m_first = 0;
    int m_second = 0;
    AS_COVisIdx m_firstPos;
    AS_COVisIdx m_secondPos;
    AS_COVisIdx m_thirdPos;
    int m_thirdPosValue = 0;
    // Null stands for the default drop mode.
    std::unique_ptr<DS_GridDropMode> m_dropMode;
    AS_COVisIdx m_target;
    int m_targetValue = 0;
    bool m_firstFlag = false;
    bool m_secondFlag = false;
    bool m_thirdFlag = false;
};

class DS_VelmarGridObserverInterface
{
public:
    virtual ~DS_VelmarGridObserverInterface() = default;
    virtual void OnUpdateVelmarGrid(DS_VelmarGridUpdateData const& data) = 0;
};

class DS_VelmarGridObservable
    : public OB_Observable<DS_VelmarGridObserverInterface, DS_VelmarGridUpdateData const,
                           &DS_VelmarGridObserverInterface::OnUpdateVelmarGrid>
{
public:
    using Sender = DS_VelmarGridObserverInterface;

    void VMGGridReOrder(Sender* sender, int from, int to);
    void VMGSelectionChange(Sender* sender);
    void VMGRenameCell(Sender* sender, UT_String const& name, bool flag);
    void VMGRefreshList(Sender* sender);
    void VMLevelVisible(Sender* sender, int level);
    void VMListReOrder(Sender* sender, int from, int to);
    void VMLevelHide(Sender* sender, int level);
    void VMStartDrag(Sender* sender);
    void VMDropDrag(Sender* sender, DS_GridDragObject* drag, DS_GridDropMode const& mode, bool first,
                    bool second, AS_COVisIdx const& target, long frame);
    void VMGUpdateDragExposure(Sender* sender, AS_COVisIdx const& from, int fromFrame, AS_COVisIdx const& to,
                               int toFrame);
    void VMGChangeColumnSize(Sender* sender, AS_COVisIdx const& column, int width);
    void VMScrollToLevel(Sender* sender, int level);
    void VMGImportSound(Sender* sender, UT_String const& path);

private:
    void Send(Sender* sender, DS_VelmarGridUpdateData const& data) { UpdateAllObserver(sender, data); }
};
