#include "DD_LevelKindDrops.h"

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CommonPegLevel.h"
#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SoundLevel.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropMode.h"
#include "DD_SharedCellsBank.h"
#include "SP_LevelDrag.h"

#include <memory>

namespace
{

// Sound level properties carry the streamed flag after this version.
constexpr int kStreamedFlagVersion = 36;
// Element properties carry the element's peg data after this version.
constexpr int kElementPegVersion = 53;

// The inner store of a dragged data store, rewound; null for any other dragged object. Reading moves the
// store's cursor only.
CPersistentStore* RewoundStore(CPersistentObjBase const& dragged)
{
    auto* data = dynamic_cast<DD_DragDataStore*>(const_cast<CPersistentObjBase*>(&dragged));
    if (!data)
        return nullptr;
    data->GetStore().Rewind();
    return &data->GetStore();
}

// The start offset a dragged range travels with: the marker of a payload built for an undoable command,
// otherwise the element's first keyframe relative to the range.
int StartOffset(int firstKeyframe, int from, DD_DragMode const& mode)
{
    return mode.m_forCommand && !mode.m_keepOffset ? DD_DragOffset::kUndoCommandOffset : firstKeyframe - from;
}

// Reads what every level kind writes first into its properties: the head the drop has read already, then
// the annotation (kept with flag) and the lock.
void DropBaseProperties(AS_DopeSheetLevelObj& level, DD_DragDataStore* properties, bool flag)
{
    if (!properties)
        return;
    CPersistentStore& store = properties->GetStore();
    store.Rewind();
    SP_SkipDragHeader(store);
    SP_DropDragProperties(level, store, flag);
}

DD_DragDataStore* StoreBaseProperties(AS_DopeSheetLevelObj const& level)
{
    auto* properties = new DD_DragDataStore;
    SP_StoreDragProperties(level, properties->GetStore());
    return properties;
}

} // namespace

// ---------------------------------------------------------------- sound levels

UT_String DD_SoundLevelDrop::SoundBankName()
{
    return UT_String("%%%%%AllSoundLevelsInTheSameCellBanks%%%");
}

DD_DragDataStore* DD_SoundLevelDrop::CreateLevelProperties()
{
    DD_DragDataStore* properties = StoreBaseProperties(m_level);
    properties->GetStore() << m_level.IsStreamed();
    return properties;
}

void DD_SoundLevelDrop::DropProperties(DD_DragDataStore* properties, bool flag)
{
    // A sound level dropped onto keeps its own settings.
    if (!properties || !flag)
        return;
    DropBaseProperties(m_level, properties, flag);
    CPersistentStore& store = properties->GetStore();
    if (store.GetFileVersion() > kStreamedFlagVersion)
    {
        bool streamed = true;
        store >> streamed;
        m_level.SetStreamed(streamed);
    }
}

CPersistentObjBase* DD_SoundLevelDrop::CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                                      DD_DragMode const&, AS_DopeSheetId const&,
                                                      DD_DragBmpList*)
{
    auto data = std::make_unique<DD_DragDataStore>();
    m_level.WriteSequence(data->GetStore(), from, count, registers);
    return data.release();
}

int DD_SoundLevelDrop::ComputeDropSequenceRange(int, int count, DD_DropMode const&)
{
    return count;
}

bool DD_SoundLevelDrop::DropSequence(int from, int count, CPersistentObjBase const& sequence,
                                     DD_DropMode const& mode, DD_SharedCellsBankList& banks,
                                     DD_DropContext& context, bool, AS_DopeSheetId const&,
                                     AS_SPCompositionOrder*, CAnimationSetObj*, UT_ComplexCommand*)
{
    CPersistentStore* store = RewoundStore(sequence);
    if (!store || from < 0 || count < 0)
        return false;
    DD_SharedCellsBank* bank = banks.FindBank(SoundBankName());
    if (!bank)
    {
        bank = new DD_SharedCellsBank(m_level.GetLevelId(), SoundBankName(), m_level.GetCommonLevelId());
        banks.AddBank(bank, true);
    }
    std::map<UT_String, UT_String> names = bank->GetCellNames();
    m_level.ReadSequence(*store, from, count, mode, names, context.GetRegisterList());
    for (auto const& [dragged, made] : names)
        if (bank->FindCell(dragged) != made)
            bank->AddCell(dragged, made);
    return mode.m_writeMode != DD_DropMode::eDrawingsOnly;
}

// ---------------------------------------------------------------- media-link levels

DD_DragDataStore* DD_MediaLinkLevelDrop::CreateLevelProperties()
{
    DD_DragDataStore* properties = StoreBaseProperties(m_level);
    CPersistentStore& store = properties->GetStore();
    // An element without peg data of its own travels with neutral peg data.
    if (auto const* peg = dynamic_cast<AS_CommonPegLevel const*>(m_level.GetCommonPegLevel()))
        peg->CreateLevelProperties(store);
    else
        AS_CommonPegLevel().CreateLevelProperties(store);
    m_level.PropertyStore(store);
    return properties;
}

void DD_MediaLinkLevelDrop::DropProperties(DD_DragDataStore* properties, bool flag)
{
    if (!properties)
        return;
    DropBaseProperties(m_level, properties, flag);
    CPersistentStore& store = properties->GetStore();
    if (store.GetFileVersion() > kElementPegVersion)
    {
        if (auto* peg = dynamic_cast<AS_CommonPegLevel*>(m_level.GetCommonPegLevel()))
            peg->DropLevelProperties(store, flag);
        else
            AS_CommonPegLevel().DropLevelProperties(store, flag);
    }
    m_level.PropertyLoad(store, true, flag);
}

CPersistentObjBase* DD_MediaLinkLevelDrop::CreateSequence(int from, int count, DB_RegisterObjList&,
                                                          DD_DragMode const& mode, AS_DopeSheetId const&,
                                                          DD_DragBmpList*)
{
    auto data = std::make_unique<DD_DragDataStore>();
    m_level.CreateSequence(data->GetStore(), from, count);
    data->SetOffset(new DD_DragOffset(StartOffset(m_level.GetFirstKeyframe(), from, mode)));
    return data.release();
}

int DD_MediaLinkLevelDrop::ComputeDropSequenceRange(int, int count, DD_DropMode const&)
{
    return count;
}

bool DD_MediaLinkLevelDrop::DropSequence(int from, int count, CPersistentObjBase const& sequence,
                                         DD_DropMode const& mode, DD_SharedCellsBankList&, DD_DropContext&,
                                         bool, AS_DopeSheetId const&, AS_SPCompositionOrder*,
                                         CAnimationSetObj*, UT_ComplexCommand*)
{
    CPersistentStore* store = RewoundStore(sequence);
    if (!store || from < 0 || count < 0)
        return false;
    // A first reading of the whole payload: the level's own drop changes its cells before it reads.
    unsigned int const n = store->ReadCount(12);
    for (unsigned int i = 0; i < n; ++i)
    {
        AS_MediaObj media;
        media.Load(*store);
        AS_MediaSequence read;
        read.DropSequence(nullptr, static_cast<unsigned int>(from), *store);
    }
    store->Rewind();
    return m_level.DropSequence(*store, from, count, mode.m_writeMode);
}

// ---------------------------------------------------------------- pegs

DD_DragDataStore* DD_PegLevelDrop::CreateLevelProperties()
{
    auto* properties = new DD_DragDataStore;
    m_level.CreateLevelProperties(properties->GetStore());
    return properties;
}

void DD_PegLevelDrop::DropProperties(DD_DragDataStore* properties, bool flag)
{
    if (!properties)
        return;
    CPersistentStore& store = properties->GetStore();
    store.Rewind();
    SP_SkipDragHeader(store);
    m_level.DropProperties(store, flag);
}

CPersistentObjBase* DD_PegLevelDrop::CreateSequence(int from, int, DB_RegisterObjList&,
                                                    DD_DragMode const& mode, AS_DopeSheetId const&,
                                                    DD_DragBmpList*)
{
    std::optional<int> const offset = m_level.CreateSequence(from, mode);
    return offset ? new DD_DragOffset(*offset) : nullptr;
}

int DD_PegLevelDrop::ComputeDropSequenceRange(int, int count, DD_DropMode const&)
{
    return count;
}

bool DD_PegLevelDrop::DropSequence(int from, int count, CPersistentObjBase const& sequence,
                                   DD_DropMode const& mode, DD_SharedCellsBankList&, DD_DropContext& context,
                                   bool, AS_DopeSheetId const& scene, AS_SPCompositionOrder*,
                                   CAnimationSetObj*, UT_ComplexCommand*)
{
    auto const* offset = dynamic_cast<DD_DragOffset const*>(&sequence);
    if (!offset || from < 0 || count < 0)
        return false;
    return m_level.DropSequence(from, count, offset->GetStartOffset(), mode, context.GetPegRegister(), scene);
}

// ---------------------------------------------------------------- cameras and bones

namespace
{

// The properties of a level that writes them itself, after the head the drop has read already.
template <class Level> DD_DragDataStore* StoreOwnProperties(Level const& level)
{
    auto* properties = new DD_DragDataStore;
    level.CreateLevelProperties(properties->GetStore());
    return properties;
}

template <class Level> void DropOwnProperties(Level& level, DD_DragDataStore* properties, bool flag)
{
    if (!properties)
        return;
    CPersistentStore& store = properties->GetStore();
    store.Rewind();
    SP_SkipDragHeader(store);
    level.DropProperties(store, flag);
}

} // namespace

DD_DragDataStore* DD_CameraLevelDrop::CreateLevelProperties()
{
    return StoreOwnProperties(m_level);
}

void DD_CameraLevelDrop::DropProperties(DD_DragDataStore* properties, bool flag)
{
    DropOwnProperties(m_level, properties, flag);
}

CPersistentObjBase* DD_CameraLevelDrop::CreateSequence(int from, int, DB_RegisterObjList&,
                                                       DD_DragMode const& mode, AS_DopeSheetId const&,
                                                       DD_DragBmpList*)
{
    std::optional<int> const offset = m_level.CreateSequence(from, mode);
    return offset ? new DD_DragOffset(*offset) : nullptr;
}

int DD_CameraLevelDrop::ComputeDropSequenceRange(int, int count, DD_DropMode const&)
{
    return count;
}

bool DD_CameraLevelDrop::DropSequence(int from, int, CPersistentObjBase const& sequence, DD_DropMode const&,
                                      DD_SharedCellsBankList&, DD_DropContext&, bool, AS_DopeSheetId const&,
                                      AS_SPCompositionOrder*, CAnimationSetObj*, UT_ComplexCommand*)
{
    auto const* offset = dynamic_cast<DD_DragOffset const*>(&sequence);
    if (!offset || from < 0)
        return false;
    return m_level.DropSequence(from, offset->GetStartOffset());
}

DD_DragDataStore* DD_BoneLevelDrop::CreateLevelProperties()
{
    return StoreOwnProperties(m_level);
}

void DD_BoneLevelDrop::DropProperties(DD_DragDataStore* properties, bool flag)
{
    DropOwnProperties(m_level, properties, flag);
}

CPersistentObjBase* DD_BoneLevelDrop::CreateSequence(int from, int, DB_RegisterObjList&,
                                                     DD_DragMode const& mode, AS_DopeSheetId const&,
                                                     DD_DragBmpList*)
{
    std::optional<int> const offset = m_level.CreateSequence(from, mode);
    return offset ? new DD_DragOffset(*offset) : nullptr;
}

int DD_BoneLevelDrop::ComputeDropSequenceRange(int, int count, DD_DropMode const&)
{
    return count;
}

bool DD_BoneLevelDrop::DropSequence(int from, int count, CPersistentObjBase const& sequence,
                                    DD_DropMode const& mode, DD_SharedCellsBankList&, DD_DropContext& context,
                                    bool, AS_DopeSheetId const& scene, AS_SPCompositionOrder*,
                                    CAnimationSetObj*, UT_ComplexCommand*)
{
    auto const* offset = dynamic_cast<DD_DragOffset const*>(&sequence);
    if (!offset || from < 0 || count < 0)
        return false;
    return m_level.DropSequence(from, count, offset->GetStartOffset(), mode, context.GetPegRegister(), scene);
}

// ---------------------------------------------------------------- effect levels

DD_DragDataStore* DD_EffectLevelDrop::CreateLevelProperties()
{
    DD_DragDataStore* properties = StoreBaseProperties(m_level);
    CPersistentStore& store = properties->GetStore();
    // The shared record's level part, then its effect; a level without shared data (only from damaged files)
    // travels with a neutral one.
    AS_CommonEffect const neutral;
    AS_CommonEffect const* common = m_level.GetCommonEffect();
    if (!common)
        common = &neutral;
    common->AS_CommonLevel::Store(store);
    common->PropertyStore(store);
    m_level.PropertyStore(store);
    return properties;
}

void DD_EffectLevelDrop::DropProperties(DD_DragDataStore* properties, bool)
{
    if (!properties)
        return;
    CPersistentStore& store = properties->GetStore();
    // The annotation and lock are read but not taken: an effect level keeps its own.
    auto const read = [&store](AS_EffectLevel& level, AS_CommonEffect& common)
    {
        store.Rewind();
        SP_SkipDragHeader(store);
        SP_DropDragProperties(level, store, false);
        AS_CommonLevel().LoadLevelProperties(store);
        common.PropertyLoad(store);
        level.PropertyLoad(store);
    };
    // A first reading into scratch objects throws on damaged bytes; the same bytes then read again into the
    // level cannot fail.
    AS_EffectLevel scratchLevel;
    AS_CommonEffect scratchCommon;
    read(scratchLevel, scratchCommon);
    AS_CommonEffect* common = m_level.GetCommonEffect();
    read(m_level, common ? *common : scratchCommon);
}

CPersistentObjBase* DD_EffectLevelDrop::CreateSequence(int from, int, DB_RegisterObjList&,
                                                       DD_DragMode const& mode, AS_DopeSheetId const&,
                                                       DD_DragBmpList*)
{
    if (mode.m_forCommand)
        return nullptr;
    return new DD_DragOffset(m_level.GetDragStartOffset(from));
}

int DD_EffectLevelDrop::ComputeDropSequenceRange(int, int count, DD_DropMode const&)
{
    return count;
}

bool DD_EffectLevelDrop::DropSequence(int from, int, CPersistentObjBase const& sequence, DD_DropMode const&,
                                      DD_SharedCellsBankList&, DD_DropContext&, bool, AS_DopeSheetId const&,
                                      AS_SPCompositionOrder*, CAnimationSetObj*, UT_ComplexCommand*)
{
    auto const* offset = dynamic_cast<DD_DragOffset const*>(&sequence);
    m_level.DropStartOffset(from, offset != nullptr, offset ? offset->GetStartOffset() : 0);
    return true;
}

// ---------------------------------------------------------------- parameter group rows

DD_DragDataStore* DD_ParamGroupLevelDrop::CreateLevelProperties()
{
    DD_DragDataStore* properties = StoreBaseProperties(m_level);
    CPersistentStore& store = properties->GetStore();
    // A row without shared data (only from damaged files) travels with a neutral one.
    AS_CommonLevel const neutral;
    AS_CommonLevel const* common = m_level.GetCommon();
    (common ? *common : neutral).StoreLevelProperties(store);
    m_level.GroupTypeStore(store);
    return properties;
}

void DD_ParamGroupLevelDrop::DropProperties(DD_DragDataStore* properties, bool)
{
    if (!properties)
        return;
    CPersistentStore& store = properties->GetStore();
    auto const read = [&store](AS_ParamGroupLevel& level)
    {
        store.Rewind();
        SP_SkipDragHeader(store);
        SP_DropDragProperties(level, store, false);
        AS_CommonLevel().LoadLevelProperties(store);
        level.GroupTypeLoad(store);
    };
    AS_ParamGroupLevel scratch;
    read(scratch);
    read(m_level);
}

CPersistentObjBase* DD_ParamGroupLevelDrop::CreateSequence(int, int, DB_RegisterObjList&, DD_DragMode const&,
                                                           AS_DopeSheetId const&, DD_DragBmpList*)
{
    return nullptr;
}

int DD_ParamGroupLevelDrop::ComputeDropSequenceRange(int, int, DD_DropMode const&)
{
    return 0;
}

bool DD_ParamGroupLevelDrop::DropSequence(int, int, CPersistentObjBase const&, DD_DropMode const&,
                                          DD_SharedCellsBankList&, DD_DropContext&, bool,
                                          AS_DopeSheetId const&, AS_SPCompositionOrder*, CAnimationSetObj*,
                                          UT_ComplexCommand*)
{
    return false;
}
