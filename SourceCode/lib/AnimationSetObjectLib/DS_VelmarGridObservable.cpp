#include "DS_VelmarGridObservable.h"

DS_VelmarGridUpdateData::DS_VelmarGridUpdateData(DS_VelmarGridUpdateData const& other)
    : m_dragObject(other.m_dragObject), m_kind(other.m_kind), m_text(other.m_text), m_first(other.m_first),
      m_second(other.m_second), m_firstPos(other.m_firstPos), m_secondPos(other.m_secondPos),
      m_thirdPos(other.m_thirdPos), m_thirdPosValue(other.m_thirdPosValue),
      m_dropMode(other.m_dropMode ? other.m_dropMode->Clone() : nullptr), m_target(other.m_target),
      m_targetValue(other.m_targetValue), m_firstFlag(other.m_firstFlag), m_secondFlag(other.m_secondFlag),
      m_thirdFlag(other.m_thirdFlag)
{
}

DS_VelmarGridUpdateData& DS_VelmarGridUpdateData::operator=(DS_VelmarGridUpdateData const& other)
{
    if (this != &other)
    {
        DS_VelmarGridUpdateData copy(other);
        m_dragObject = copy.m_dragObject;
        m_kind = copy.m_kind;
        m_text = copy.m_text;
        m_first = copy.m_first;
        m_second = copy.m_second;
        m_firstPos = copy.m_firstPos;
        m_secondPos = copy.m_secondPos;
        m_thirdPos = copy.m_thirdPos;
        m_thirdPosValue = copy.m_thirdPosValue;
        m_dropMode = std::move(copy.m_dropMode);
        m_target = copy.m_target;
        m_targetValue = copy.m_targetValue;
        m_firstFlag = copy.m_firstFlag;
        m_secondFlag = copy.m_secondFlag;
        m_thirdFlag = copy.m_thirdFlag;
    }
    return *this;
}

DS_VelmarGridUpdateData::~DS_VelmarGridUpdateData() = default;

namespace
{
DS_VelmarGridUpdateData Record(DS_VelmarGridUpdateData::Kind kind)
{
    DS_VelmarGridUpdateData data;
    data.m_kind = kind;
    return data;
}

// A record carrying two numbers: a move's from and to, or one level twice.
DS_VelmarGridUpdateData Record(DS_VelmarGridUpdateData::Kind kind, int first, int second)
{
    DS_VelmarGridUpdateData data = Record(kind);
    data.m_first = first;
    data.m_second = second;
    return data;
}
} // namespace

void DS_VelmarGridObservable::VMGGridReOrder(Sender* sender, int from, int to)
{
    Send(sender, Record(DS_VelmarGridUpdateData::eGridReOrder, from, to));
}

void DS_VelmarGridObservable::VMGSelectionChange(Sender* sender)
{
    Send(sender, Record(DS_VelmarGridUpdateData::eSelectionChange));
}

void DS_VelmarGridObservable::VMGRenameCell(Sender* sender, UT_String const& name, bool flag)
{
    DS_VelmarGridUpdateData data = Record(DS_VelmarGridUpdateData::eRenameCell);
    data.m_text = name;
    data.m_thirdFlag = flag;
    Send(sender, data);
}

void DS_VelmarGridObservable::VMGRefreshList(Sender* sender)
{
    Send(sender, Record(DS_VelmarGridUpdateData::eRefreshList));
}

void DS_VelmarGridObservable::VMLevelVisible(Sender* sender, int level)
{
    Send(sender, Record(DS_VelmarGridUpdateData::eLevelVisible, level, level));
}

void DS_VelmarGridObservable::VMListReOrder(Sender* sender, int from, int to)
{
    Send(sender, Record(DS_VelmarGridUpdateData::eListReOrder, from, to));
}

void DS_VelmarGridObservable::VMLevelHide(Sender* sender, int level)
{
    Send(sender, Record(DS_VelmarGridUpdateData::eLevelHide, level, level));
}

void DS_VelmarGridObservable::VMStartDrag(Sender* sender)
{
    DS_VelmarGridUpdateData data = Record(DS_VelmarGridUpdateData::eStartDrag);
    data.m_firstPos = AS_COVisIdx(AS_COVisIdx::eExposureGroup, 9);
    data.m_secondPos = AS_COVisIdx(AS_COVisIdx::eExposureGroup, -1);
    Send(sender, data);
}

void DS_VelmarGridObservable::VMDropDrag(Sender* sender, DS_GridDragObject* drag, DS_GridDropMode const& mode,
                                         bool first, bool second, AS_COVisIdx const& target, long frame)
{
    DS_VelmarGridUpdateData data = Record(DS_VelmarGridUpdateData::eDropDrag);
    data.m_dragObject = drag;
    data.m_dropMode = mode.Clone();
    data.m_target = target;
    data.m_targetValue = static_cast<int>(frame);
    data.m_firstFlag = first;
    data.m_secondFlag = second;
    Send(sender, data);
}

void DS_VelmarGridObservable::VMGUpdateDragExposure(Sender* sender, AS_COVisIdx const& from, int fromFrame,
                                                    AS_COVisIdx const& to, int toFrame)
{
    DS_VelmarGridUpdateData data = Record(DS_VelmarGridUpdateData::eUpdateDragExposure);
    data.m_thirdPos = from;
    data.m_thirdPosValue = fromFrame;
    data.m_target = to;
    data.m_targetValue = toFrame;
    Send(sender, data);
}

void DS_VelmarGridObservable::VMGChangeColumnSize(Sender* sender, AS_COVisIdx const& column, int width)
{
    DS_VelmarGridUpdateData data = Record(DS_VelmarGridUpdateData::eChangeColumnSize);
    data.m_target = column;
    data.m_targetValue = width;
    Send(sender, data);
}

void DS_VelmarGridObservable::VMScrollToLevel(Sender* sender, int level)
{
    Send(sender, Record(DS_VelmarGridUpdateData::eScrollToLevel, level, level));
}

void DS_VelmarGridObservable::VMGImportSound(Sender* sender, UT_String const& path)
{
    DS_VelmarGridUpdateData data = Record(DS_VelmarGridUpdateData::eImportSound);
    data.m_text = path;
    Send(sender, data);
}
