// The payload of the cell clipboard and of drags: its bytes, the versions it is read under, how its drop
// mode merges into the reader's, and what the reader refuses of bytes another program may offer.
#include "DD_DragUtilCmd.h"
#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dd_drag_util_cmd_test
{
namespace
{
using test_support::Hex;
using test_support::ToHex;

// Two vector columns dragged over frames 10 to 14, with an empty bitmap list: what the cell adapter builds,
// without the cells themselves.
std::unique_ptr<DD_DragObject> TwoColumns(int dataVersion = CPersistentStore::kCurrentVersion,
                                          bool bitmaps = true)
{
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String("AB"), AS_DopeSheetId(1));
    for (int column = 0; column < 2; ++column)
    {
        auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
        descriptor->AddSequence(10, 5);
        descriptors->AddObjectDescriptor(descriptor, true);
        levels->AddLevel(new DD_DragLevel, true);
    }
    descriptors->AddSequence(0, 2);
    return std::make_unique<DD_DragObject>(levels, descriptors, bitmaps ? new DD_DragBmpList : nullptr,
                                           dataVersion);
}

std::vector<unsigned char> Write(DD_DragObject const& object, DD_DropMode const& mode)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    EXPECT_TRUE(DD_DragUtilCmd::StoreDragObjectToStore(store, object, mode));
    EXPECT_EQ(store.GetFileVersion(), CPersistentStore::kCurrentVersion);
    return test_support::Bytes(file);
}

struct Read
{
    std::unique_ptr<DD_DragObject> object;
    DD_DropMode mode;
    int storeVersionAfter = 0;
};

Read ReadBack(std::vector<unsigned char> const& bytes, DD_DropMode mode = DD_DropMode(),
              bool keepOptions = false)
{
    DB_MemFile file;
    test_support::Fill(file, bytes);
    CPersistentStore store(&file, true);
    Read read;
    read.mode = mode;
    read.object = DD_DragUtilCmd::GetDragObjectFromStore(store, read.mode, keepOptions);
    read.storeVersionAfter = store.GetFileVersion();
    return read;
}

// The clipboard's drop mode: copy, write over, cut mode 1, drawing mode 2, every function and the option
// byte set, drawing timing set.
char const* const kClipboardMode = "01 00 00 | 02 00 00 00 | 01 00 00 00 | 02 00 00 00 | 00 00 00 00 |"
                                   "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 |"
                                   "01 01 01 01 | 01 | 01 01 01 01 01 01 | 00 00 01 00 00";
} // namespace

TEST(CellPayload, TwoColumnsAreWrittenAsDropModeVersionBitmapListDescriptorsAndLevels)
{
    std::string const expected = std::string(kClipboardMode) +
                                 // Version 68, a bitmap list: type 77, no pairs, no template file.
                                 "| 44 00 00 00 | 01 | 4D 00 00 00 00 00 00 00 00 00"
                                 // The descriptor list (56): two vector descriptors (53) of depth 1,
                                 // the run (10, 5), visible, not notes; the columns' run (0, 2).
                                 "| 38 00 02 00 00 00"
                                 "| 35 00 01 00 00 00 02 00 00 00 0A 00 00 00 05 00 00 00 01 00"
                                 "| 35 00 01 00 00 00 02 00 00 00 0A 00 00 00 05 00 00 00 01 00"
                                 "| 02 00 00 00 00 00 00 00 02 00 00 00"
                                 // The level list (66): two present levels (62) without properties or
                                 // sequences, the name "AB" and scene 1.
                                 "| 42 00 02 00 00 00"
                                 "| 00 3E 00 01 00 00 00 00 | 00 3E 00 01 00 00 00 00"
                                 "| 02 00 00 00 41 00 42 00 | 01 00 00 00";
    EXPECT_EQ(ToHex(Write(*TwoColumns(), DD_DropMode::GetClipBoardDefault())), ToHex(Hex(expected.c_str())));
}

TEST(CellPayload, TheDataVersionDecidesTheBitmapListByteAndTheLayoutOfWhatFollows)
{
    struct Case
    {
        int written;
        bool bitmaps;
        int readVersion;
        bool flagByte;
        bool bitmapsRead;
    };
    std::vector<Case> const cases = {
        {0, true, 68, true, true},    // the stream's own version
        {68, false, 68, true, false}, // flag 0, no record
        {58, true, 58, true, true},   // the first version with the flag
        {57, true, 57, false, false}, // neither flag nor list
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("written with data version " + std::to_string(c.written));
        std::vector<unsigned char> const bytes = Write(*TwoColumns(c.written, c.bitmaps), DD_DropMode());
        // After the drop mode (51) and the version (4): the flag byte, else the descriptor's type id 56.
        ASSERT_GT(bytes.size(), 57u);
        if (c.flagByte)
            EXPECT_EQ(bytes[55], c.bitmaps ? 1 : 0);
        else
            EXPECT_EQ(ToHex({bytes[55], bytes[56]}), "38 00");
        Read const read = ReadBack(bytes);
        ASSERT_TRUE(read.object);
        EXPECT_EQ(read.object->GetDataVersion(), c.readVersion);
        EXPECT_EQ(read.object->GetDragBmpList() != nullptr, c.bitmapsRead);
        EXPECT_EQ(read.storeVersionAfter, CPersistentStore::kCurrentVersion);
        auto const* descriptors =
            dynamic_cast<DD_DragLevelDescriptorList*>(read.object->GetDragObjectDescriptor());
        ASSERT_TRUE(descriptors);
        EXPECT_EQ(descriptors->GetDragCompareInfo(), "VECVEC");
        auto const* levels = dynamic_cast<DD_DragLevelList*>(read.object->GetDragDataObject());
        ASSERT_TRUE(levels);
        EXPECT_EQ(levels->CountLevel(), 2);
    }
}

TEST(CellPayload, TheStoredModeGivesTheOptionsAndDrawingModeOrOnlyAnUnchosenDrawingMode)
{
    DD_DropMode stored;
    stored.m_drawingMode = 0;
    stored.m_velocity = stored.m_motion = stored.m_scaling = false;
    stored.m_rotation = stored.m_skew = stored.m_pivotPath = false;
    stored.m_createKeyframe = true;
    stored.m_autoExtendExposure = true;
    stored.m_drawingTiming = false;
    stored.m_keyFrameMode = true;
    stored.m_updateColors = true;
    stored.m_writeMode = DD_DropMode::eMerge;
    stored.m_reverseMode = 3;
    stored.m_boneFunctions[0] = false;
    std::vector<unsigned char> const bytes = Write(*TwoColumns(), stored);

    struct Case
    {
        char const* name;
        bool keepOptions;
        int callerDrawingMode;
        int drawingMode;
        bool optionsFromPayload;
    };
    for (Case const& c :
         {Case{"keep, caller chose 1", true, 1, 1, false}, Case{"keep, caller left 2", true, 2, 0, false},
          Case{"take, caller chose 1", false, 1, 0, true}})
    {
        SCOPED_TRACE(c.name);
        DD_DropMode caller;
        caller.m_drawingMode = c.callerDrawingMode;
        caller.m_link = true;
        Read const read = ReadBack(bytes, caller, c.keepOptions);
        EXPECT_EQ(read.mode.m_drawingMode, c.drawingMode);
        bool const expectedFlag = !c.optionsFromPayload;
        for (bool flag : {read.mode.m_velocity, read.mode.m_motion, read.mode.m_scaling, read.mode.m_rotation,
                          read.mode.m_skew, read.mode.m_pivotPath})
            EXPECT_EQ(flag, expectedFlag);
        EXPECT_EQ(read.mode.m_createKeyframe, c.optionsFromPayload);
        EXPECT_EQ(read.mode.m_autoExtendExposure, c.optionsFromPayload);
        EXPECT_EQ(read.mode.m_drawingTiming, !c.optionsFromPayload);
        EXPECT_EQ(read.mode.m_keyFrameMode, c.optionsFromPayload);
        EXPECT_EQ(read.mode.m_updateColors, c.optionsFromPayload);
        // The caller's own: flags, write and cut modes, bone functions.
        EXPECT_TRUE(read.mode.m_link);
        EXPECT_FALSE(read.mode.m_copy);
        EXPECT_EQ(read.mode.m_writeMode, DD_DropMode::eInsert);
        EXPECT_EQ(read.mode.m_reverseMode, 1);
        EXPECT_TRUE(read.mode.m_boneFunctions[0]);
    }
}

TEST(CellPayload, APayloadWithoutDescriptorOrDataIsNotWritten)
{
    DD_DragObject const empty;
    DB_MemFile file;
    CPersistentStore store(&file, true);
    EXPECT_FALSE(DD_DragUtilCmd::StoreDragObjectToStore(store, empty, DD_DropMode()));
    EXPECT_EQ(file.GetLength(), 0u);
}

// Bytes any program may offer under the clipboard format: each is refused with the persistence error, the
// reader's drop mode and the store's version stay as they were.
TEST(CellPayload, CraftedPayloadsAreRefusedBeforeAnyOtherClassReadsThem)
{
    std::vector<unsigned char> const good = Write(*TwoColumns(), DD_DropMode());
    auto replaced = [&good](std::size_t at, std::vector<unsigned char> const& bytes)
    {
        std::vector<unsigned char> crafted(good);
        std::copy(bytes.begin(), bytes.end(), crafted.begin() + static_cast<long>(at));
        return crafted;
    };
    std::size_t const bitmapRecord = 56;
    std::size_t const descriptorRecord = bitmapRecord + 10;
    std::vector<unsigned char> const withoutBitmaps = Write(*TwoColumns(68, false), DD_DropMode());
    struct Case
    {
        char const* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"version 69", replaced(51, {69, 0, 0, 0})},
        {"version -1", replaced(51, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"version 2^31 - 1", replaced(51, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"a descriptor list where the bitmap list belongs", replaced(bitmapRecord, {56, 0})},
        {"a level list where the descriptor belongs", replaced(descriptorRecord, {66, 0})},
        // A vector drawing (202) is a registered class of the drawing model, never a descriptor.
        {"a drawing where the descriptor belongs", replaced(descriptorRecord, {202, 0})},
        {"an unregistered id", replaced(descriptorRecord, {0xFF, 0x7F})},
    };
    {
        // The level list's own place taken by a descriptor list (56 is allowed one field earlier only); the
        // level list is the last 34 bytes.
        std::vector<unsigned char> crafted(withoutBitmaps);
        std::size_t const dataRecord = crafted.size() - 34;
        ASSERT_EQ(crafted[dataRecord], 66);
        crafted[dataRecord] = 56;
        cases.push_back({"a descriptor list where the data belongs", crafted});
    }
    for (std::size_t length = 0; length < good.size(); length += 7)
        cases.push_back({"cut short",
                         std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(length))});

    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        DB_MemFile file;
        test_support::Fill(file, c.bytes);
        CPersistentStore store(&file, true);
        DD_DropMode mode;
        mode.m_drawingMode = 1;
        mode.m_velocity = false;
        EXPECT_THROW(DD_DragUtilCmd::GetDragObjectFromStore(store, mode, false), DB_Exception);
        EXPECT_EQ(mode.m_drawingMode, 1);
        EXPECT_FALSE(mode.m_velocity);
        EXPECT_EQ(store.GetFileVersion(), CPersistentStore::kCurrentVersion);
    }
}

TEST(CellPayload, LibraryFilesAndSystemFilesTravelTheSameWay)
{
    struct Case
    {
        char const* name;
        DD_DragObjectDescriptor* descriptor;
        CPersistentObjBase* data;
        char const* compare;
    };
    for (Case const& c :
         {Case{"template", new DD_DragTemplateFileDescriptor, new DD_DragFile(UT_Id(5), UT_String("t")),
               "ZVT"},
          Case{"image", new DD_DragImageFileDescriptor, new DD_DragFile(UT_Id(6), UT_String("i")), "BMP"},
          Case{"system files",
               new DD_DragExternalFileDescriptor(std::list<UT_String>{UT_String("/tmp/a.png")}, false),
               new DD_DragObjectDataList, "EFL"}})
    {
        SCOPED_TRACE(c.name);
        DD_DragObject const object(c.data, c.descriptor, nullptr);
        Read const read = ReadBack(Write(object, DD_DropMode()));
        ASSERT_TRUE(read.object);
        auto const* file = dynamic_cast<DD_DragFileDescriptor*>(read.object->GetDragObjectDescriptor());
        auto const* external =
            dynamic_cast<DD_DragExternalFileDescriptor*>(read.object->GetDragObjectDescriptor());
        ASSERT_TRUE(file || external);
        EXPECT_EQ(file ? file->GetDragCompareInfo() : external->GetDragCompareInfo(), c.compare);
    }
}

} // namespace dd_drag_util_cmd_test
