#include "WM_XmlReading.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm_xml_reading_test
{

// A file is read whole when it is not larger than the bound, and what is kept takes the room of the file, not
// of the bound (a start page's message keeps its document as long as it shows).
TEST(WM_XmlReadingTest, ASmallFileIsReadWholeIntoRoomOfItsOwnSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr qint64 kBound = 512 << 10;
    struct Case
    {
        char const* name;
        qint64 size;
        bool read;
    };
    Case const cases[] = {
        {"empty", 0, true},
        {"small", 300, true},
        {"as large as the bound", kBound, true},
        {"one byte larger", kBound + 1, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        QByteArray const content(c.size, 'x');
        QString const path = folder.filePath(QString::fromLatin1(c.name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(content), c.size);
        }
        QByteArray bytes("left over");
        EXPECT_EQ(WM_ReadSmallFile(path, kBound, bytes), c.read);
        if (!c.read)
        {
            EXPECT_TRUE(bytes.isEmpty());
            continue;
        }
        EXPECT_EQ(bytes, content);
        EXPECT_LE(bytes.capacity(), c.size + 64);
    }
    QByteArray bytes("left over");
    EXPECT_FALSE(WM_ReadSmallFile(folder.filePath(QStringLiteral("missing")), kBound, bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace wm_xml_reading_test
