#include "MMX_ScratchSoundDataIterator.h"
#include "QT_Exception.h"

#include "ScopedTempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdint>
#include <vector>

namespace mmx_scratch_sound_data_iterator_test
{

namespace
{

// Ten frames whose bytes count up from 0, and two bytes of an eleventh frame that was never completed.
std::string WriteScratch(test_support::ScopedTempRoot const& temp)
{
    QDir().mkpath(temp.Outside());
    QString const path = temp.Outside() + "/record.scratch";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (int i = 0; i < 42; ++i)
        bytes.append(static_cast<char>(i));
    file.write(bytes);
    return path.toStdString();
}

TEST(MMX_ScratchSoundDataIterator, DeliversStoredFramesWhateverFormatIsAsked)
{
    test_support::ScopedTempRoot temp;
    MMX_ScratchSoundDataIterator iterator(WriteScratch(temp), UT_String("voice"));
    EXPECT_EQ(iterator.GetName(), UT_String("voice"));
    EXPECT_EQ(iterator.GetSampleCount(), 10u);

    iterator.Begin(44100, 8, 1);
    EXPECT_EQ(iterator.GetSampleRate(), 22050u);
    EXPECT_EQ(iterator.GetBitsPerSample(), 16);
    EXPECT_EQ(iterator.GetChannels(), 2);

    std::vector<unsigned char> buffer(64, 0xEE);
    unsigned long count = 2;
    ASSERT_TRUE(iterator.FillNextBuffer(buffer.data(), count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[7], 7);
    EXPECT_EQ(buffer[8], 0xEE);

    iterator.Seek(7);
    count = 16;
    ASSERT_TRUE(iterator.FillNextBuffer(buffer.data(), count));
    EXPECT_EQ(count, 3u); // the incomplete last frame is not delivered
    EXPECT_EQ(buffer[0], 28);
    EXPECT_EQ(buffer[11], 39);
    EXPECT_EQ(iterator.GetPosition(), 10u);

    count = 0;
    EXPECT_TRUE(iterator.FillNextBuffer(buffer.data(), count));

    iterator.Seek(50);
    EXPECT_EQ(iterator.GetPosition(), 50u);
    count = 4;
    EXPECT_FALSE(iterator.FillNextBuffer(buffer.data(), count));
    EXPECT_EQ(count, 0u);

    iterator.Begin(22050, 16, 2);
    count = 1;
    ASSERT_TRUE(iterator.FillNextBuffer(buffer.data(), count));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(iterator.GetPosition(), 1u);
}

TEST(MMX_ScratchSoundDataIterator, AMissingScratchFileThrowsTheNullPointerError)
{
    test_support::ScopedTempRoot temp;
    try
    {
        MMX_ScratchSoundDataIterator iterator((temp.Outside() + "/missing.scratch").toStdString(),
                                              UT_String("x"));
        ADD_FAILURE() << "opened a missing file";
    }
    catch (QT_Exception const& e)
    {
        EXPECT_EQ(e.GetCode(), QT_Exception::kNilPointer);
    }
}

} // namespace

} // namespace mmx_scratch_sound_data_iterator_test
