#include "DD_DropMode.h"
#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"

#include <gtest/gtest.h>

namespace dd_drop_mode_test
{

using test_support::Bytes;
using test_support::FailureOf;
using test_support::Fill;
using test_support::Hex;
using test_support::ToHex;

namespace
{

std::vector<unsigned char> Written(DD_DropMode const& mode)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    store << mode;
    return Bytes(file);
}

DD_DropMode ReadBack(std::vector<unsigned char> const& bytes)
{
    DB_MemFile file;
    Fill(file, bytes);
    CPersistentStore store(&file, true);
    DD_DropMode mode;
    store >> mode;
    EXPECT_EQ(file.BytesLeft(), 0u);
    return mode;
}

} // namespace

TEST(DD_DropModeTest, DefaultModeIsFiftyOneBytesAndReadsBackEqual)
{
    DD_DropMode const mode;
    std::vector<unsigned char> const bytes = Written(mode);
    // copy, move, link | write 1, reverse 1, drawing 2, template source 0 | two zero ids | sixteen flags.
    EXPECT_EQ(ToHex(bytes), ToHex(Hex("00 00 00 | 01000000 01000000 02000000 00000000 |"
                                      "0000000000000000 0000000000000000 |"
                                      "01 01 01 01 01 01 01 01 01 01 01 00 00 01 00 00")));
    ASSERT_EQ(bytes.size(), DD_DropMode::kStoredSize);
    EXPECT_EQ(Written(ReadBack(bytes)), bytes);

    // The two unstored flags read back false whatever the written mode held.
    DD_DropMode flagged;
    flagged.m_pegToVec = true;
    flagged.m_applyOffset = true;
    flagged.m_updateColors = true;
    flagged.SetTemplateSource(UT_Id::FromInt64(0x0102030405060708LL), UT_Id(9));
    DD_DropMode const read = ReadBack(Written(flagged));
    EXPECT_FALSE(read.m_pegToVec);
    EXPECT_FALSE(read.m_applyOffset);
    EXPECT_TRUE(read.m_updateColors);
    EXPECT_EQ(read.m_hasTemplateSource, 1);
    EXPECT_EQ(read.m_templateId, UT_Id::FromInt64(0x0102030405060708LL));
    EXPECT_EQ(read.m_templateVersionId, UT_Id(9));
}

TEST(DD_DropModeTest, AShortStreamFailsAndLeavesTheModeAsItWas)
{
    std::vector<unsigned char> bytes = Written(DD_DropMode::GetClipBoardDefault());
    bytes.pop_back();
    DB_MemFile file;
    Fill(file, bytes);
    CPersistentStore store(&file, true);
    DD_DropMode mode;
    EXPECT_NE(FailureOf([&] { store >> mode; }), "(no exception)");
    EXPECT_EQ(Written(mode), Written(DD_DropMode()));
}

TEST(DD_DropModeTest, ReverseAndReflectWriteMapTheModes)
{
    struct Case
    {
        int write, reverse, autoExtend, keyFrame;
        int reversedWrite, reversedReverse;
        int reflectedWrite, reflectedReverse;
    };
    Case const cases[] = {
        {1, 0, 0, 0, 1, 0, 3, 0}, {1, 0, 1, 1, 1, 0, 2, 0}, {1, 0, 1, 0, 1, 0, 3, 0},
        {2, 1, 0, 0, 2, 1, 2, 1}, {3, 2, 0, 0, 3, 2, 1, 2}, {4, 3, 0, 0, 4, 3, 4, 3},
        {7, 9, 0, 0, 1, 0, 7, 9},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "write " << c.write << " reverse " << c.reverse << " extend "
                                        << c.autoExtend << " keyframe " << c.keyFrame);
        DD_DropMode mode;
        mode.m_writeMode = c.write;
        mode.m_reverseMode = c.reverse;
        mode.m_autoExtendExposure = c.autoExtend != 0;
        mode.m_keyFrameMode = c.keyFrame != 0;
        mode.m_copy = true;
        DD_DropMode out;
        mode.Reverse(out);
        EXPECT_EQ(out.m_writeMode, c.reversedWrite);
        EXPECT_EQ(out.m_reverseMode, c.reversedReverse);
        EXPECT_TRUE(out.m_copy);
        mode.ReflectWrite(out);
        EXPECT_EQ(out.m_writeMode, c.reflectedWrite);
        EXPECT_EQ(out.m_reverseMode, c.reflectedReverse);
    }
}

TEST(DD_DropModeTest, FunctionQueriesAndDefaults)
{
    DD_DropMode mode;
    EXPECT_FALSE(mode.IsDrop());
    mode.m_velocity = false;
    mode.m_pivotPath = false;
    EXPECT_TRUE(mode.IsAllPegFunctions());
    mode.m_skew = false;
    EXPECT_FALSE(mode.IsAllPegFunctions());
    EXPECT_TRUE(mode.IsAnyPegFunction());
    mode.m_motion = mode.m_scaling = mode.m_rotation = false;
    EXPECT_FALSE(mode.IsAnyPegFunction());
    mode.m_boneFunctions[2] = false;
    EXPECT_TRUE(mode.IsAnyBoneFunction());
    EXPECT_FALSE(mode.IsAllBoneFunctions());

    DD_DropMode const clipboard = DD_DropMode::GetClipBoardDefault();
    EXPECT_TRUE(clipboard.m_copy && !clipboard.m_move && !clipboard.m_link);
    EXPECT_EQ(clipboard.m_writeMode, 2);
    EXPECT_TRUE(clipboard.IsDrop());
    DD_DropMode const scenePlanning = DD_DropMode::GetSPDefault();
    EXPECT_EQ(scenePlanning.m_writeMode, 2);
    EXPECT_EQ(scenePlanning.m_autoExtendExposure, scenePlanning.m_keyFrameMode);
    EXPECT_EQ(DD_DropMode(DD_DropMode::eMerge).m_writeMode, 4);
}

TEST(DD_DropModeTest, DeletingCellsReadsTheModeThroughTheSceneModel)
{
    DD_DropMode mode;
    mode.m_reverseMode = 0;
    mode.m_drawingTiming = false;
    AS_CellDropMode const& cells = mode;
    EXPECT_EQ(cells.GetReadMode(), 0);
    EXPECT_FALSE(cells.IsDrawingTiming());
    EXPECT_TRUE(cells.IsAnyPegFunction());
}

} // namespace dd_drop_mode_test
