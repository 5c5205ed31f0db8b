// Reads untrusted bytes as a dragged sequence and dragged properties dropped onto a media-link, a sound, an
// effect level or a parameter group row, through the drop side a payload's drop uses. The first byte chooses
// the level kind (bit 4: a parameter group row; bit 3: an effect level; otherwise bit 0: media link, sound)
// and the write mode (bits 1 and 2). Every failure must be the storage layer's DB_Exception, and a refused
// sequence leaves the level unchanged (a row keeps its group type when its properties are refused); nothing
// may crash, hang or leak, whatever counts, frames or lengths the input claims.
//
// Links DragDropLib.

#include "AS_DopeSheetId.h"
#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_SoundLevel.h"
#include "DB_Exception.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropMode.h"
#include "DD_LevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "FX_Effects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    static int const modes[] = {DD_DropMode::eInsert, DD_DropMode::eOverwrite, DD_DropMode::eDrawingsOnly,
                                DD_DropMode::eMerge};
    DD_DropMode mode;
    mode.m_writeMode = modes[(data[0] >> 1) & 3];
    AS_MediaManager media;
    std::unique_ptr<AS_DopeSheetLevelObj> level;
    if (data[0] & 16)
        level.reset(AS_ParamGroupLevel::BuildLevel(UT_String("Bone Group"), DopeSheetLevelId(2),
                                                   AS_ParamGroupLevel::eBoneGroup));
    else if (data[0] & 8)
        level.reset(AS_EffectLevel::BuildLevel(UT_String("Shade"), DopeSheetLevelId(2), new FX_DropShadow));
    else if (data[0] & 1)
        level.reset(AS_SoundLevel::BuildLevel(UT_String("Voice"), DopeSheetLevelId(2)));
    else
    {
        auto* link = static_cast<AS_MediaLinkLevelObj*>(
            AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), DopeSheetLevelId(2)));
        link->SetMediaManager(&media);
        level.reset(link);
    }
    auto drop = DD_GetLevelDrop(level.get());
    if (!drop)
        return 0;
    auto const length = static_cast<unsigned int>(size - 1);
    auto* bytes = new unsigned char[length];
    std::copy(data + 1, data + size, bytes);
    DD_DragDataStore dragged(bytes, length);
    DD_DropContext context;
    DD_SharedCellsBankList banks;
    try
    {
        drop->DropSequence(3, 10, dragged, mode, banks, context, false, AS_DopeSheetId(1), nullptr, nullptr,
                           nullptr);
    }
    catch (DB_Exception const&)
    {
    }
    auto const* group = dynamic_cast<AS_ParamGroupLevel const*>(level.get());
    try
    {
        drop->DropProperties(&dragged, true);
    }
    catch (DB_Exception const&)
    {
        if (group && group->GetGroupType() != AS_ParamGroupLevel::eBoneGroup)
            std::abort();
    }
    return 0;
}
