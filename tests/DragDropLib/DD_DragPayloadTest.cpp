#include "DD_DragPayload.h"
#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DragPayloadSamples.h"

#include <gtest/gtest.h>

#include <memory>

namespace dd_drag_payload_test
{

using drag_payload_samples::LevelDrag;
using drag_payload_samples::Payload;
using test_support::FailureOf;
using test_support::Hex;
using test_support::ToHex;

namespace
{

int VersionOf(QByteArray const& bytes)
{
    return static_cast<unsigned char>(bytes[51]) | (static_cast<unsigned char>(bytes[52]) << 8);
}

} // namespace

TEST(DD_DragPayloadTest, VersionDecidesTheLayout)
{
    struct Case
    {
        int dataVersion;
        int written;
        bool bitmapByte;
    };
    Case const cases[] = {{31, 68, true}, {30, 68, true}, {68, 68, true}, {61, 61, true}, {57, 57, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.dataVersion);
        QByteArray const bytes = Payload(*LevelDrag(c.dataVersion, false));
        EXPECT_EQ(VersionOf(bytes), c.written);
        // Right after the version comes the bitmap-list byte (0, none), else the first preview value, 1.0.
        std::vector<unsigned char> const after(bytes.begin() + 55, bytes.begin() + 64);
        EXPECT_EQ(ToHex(after), c.bitmapByte ? "00 00 00 00 00 00 00 F0 3F" : "00 00 00 00 00 00 F0 3F 00");
        DD_DragPayload::Head const head = DD_DragPayload::ReadHead(bytes);
        EXPECT_EQ(head.version, c.written);
        std::unique_ptr<CPersistentObjBase> data(DD_DragPayload::ReadDataObject(bytes, head.version));
        auto const* levels = dynamic_cast<DD_DragLevelList*>(data.get());
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->GetName(), UT_String("Walk"));
        EXPECT_EQ(levels->GetSceneId(), AS_DopeSheetId(4));
    }
}

TEST(DD_DragPayloadTest, HeadCarriesEverythingButTheData)
{
    QByteArray const bytes = Payload(*LevelDrag(68, true));
    DD_DragPayload::Head const head = DD_DragPayload::ReadHead(bytes);
    EXPECT_TRUE(head.senderMode.m_move);
    EXPECT_FALSE(head.senderMode.m_copy);
    EXPECT_EQ(head.previewMin, VS_Vector(1, 2, 3));
    EXPECT_EQ(head.previewMax, VS_Vector(4, 5, 6));
    EXPECT_EQ(head.guid, UT_Id(77));
    ASSERT_TRUE(head.bmpList);
    EXPECT_EQ(head.bmpList->GetBitmapPathList().at(UT_String("a.tga")), UT_String("/cache/a.tga"));
    ASSERT_TRUE(head.descriptor);
    auto const* descriptors = dynamic_cast<DD_DragLevelDescriptorList*>(head.descriptor.get());
    ASSERT_NE(descriptors, nullptr);
    EXPECT_EQ(descriptors->GetDragCompareInfo(), "VEC");
    // The data object is asked for under the version the bytes carry.
    EXPECT_NE(FailureOf([&] { delete DD_DragPayload::ReadDataObject(bytes, 61); }), "(no exception)");
}

TEST(DD_DragPayloadTest, ForeignBytesAreRefused)
{
    QByteArray const good = Payload(*LevelDrag(68, true));
    auto withVersion = [&](int version)
    {
        QByteArray bytes = good;
        bytes[51] = static_cast<char>(version & 0xFF);
        bytes[52] = static_cast<char>((version >> 8) & 0xFF);
        bytes[53] = static_cast<char>((version >> 16) & 0xFF);
        bytes[54] = static_cast<char>((version >> 24) & 0xFF);
        return bytes;
    };
    // Versions the program never wrote, and any truncation, fail with the persistence error.
    for (int version : {0, -1, 29, 32, 50, 63, 69, 10004})
    {
        SCOPED_TRACE(version);
        EXPECT_NE(FailureOf([&] { DD_DragPayload::ReadHead(withVersion(version)); }), "(no exception)");
    }
    for (qsizetype length = 0; length < good.size(); ++length)
    {
        SCOPED_TRACE(length);
        QByteArray const cut = good.left(length);
        EXPECT_NE(FailureOf(
                      [&]
                      {
                          DD_DragPayload::Head const head = DD_DragPayload::ReadHead(cut);
                          delete DD_DragPayload::ReadDataObject(cut, head.version);
                      }),
                  "(no exception)");
    }
    // A descriptor place holding another class, and a data place holding a class outside the payloads.
    DD_DragObject const wrongDescriptor(new DD_DragOffset(3), reinterpret_cast<DD_DragObjectDescriptor*>(0),
                                        nullptr);
    QByteArray swapped = Payload(wrongDescriptor);
    // Replace the root descriptor's id (67) by the offset's (75) followed by its int.
    qsizetype const at = swapped.indexOf(QByteArray("\x43\x00\x4B\x00", 4));
    ASSERT_GE(at, 0);
    swapped.replace(at, 2, QByteArray("\x4B\x00\x00\x00\x00\x00", 6));
    EXPECT_NE(FailureOf([&] { DD_DragPayload::ReadHead(swapped); }), "(no exception)");
}

TEST(DD_DragPayloadTest, EveryDamagedByteIsReadOrRefusedCleanly)
{
    // Each byte of a payload set to each of a few values: the reader either reads a payload or fails with the
    // persistence error, never anything else.
    QByteArray const good = Payload(*LevelDrag(68, true));
    int refused = 0;
    for (qsizetype at = 0; at < good.size(); ++at)
        for (char value : {'\x00', '\x01', '\x7f', '\xff'})
        {
            QByteArray damaged = good;
            damaged[at] = value;
            std::string const failure = FailureOf(
                [&]
                {
                    DD_DragPayload::Head const head = DD_DragPayload::ReadHead(damaged);
                    delete DD_DragPayload::ReadDataObject(damaged, head.version);
                });
            ASSERT_NE(failure, "(other exception)") << "byte " << at;
            refused += failure != "(no exception)";
        }
    EXPECT_GT(refused, 0);
}

} // namespace dd_drag_payload_test
