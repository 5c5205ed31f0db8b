// The project reader over every truncation and many one-byte changes of the fuzz harness's seed projects:
// each read ends in a project or in the storage layer's DB_Exception, never in a crash.

#include "../../fuzz/AnimationSetObjectLib/AnimationSetObjectLibFuzz.cpp"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace project_stream_mutation_test
{

TEST(ProjectStreamMutationTest, SeedsCutAndChangedFailCleanly)
{
    QDir const dir(QString(ZVS_SOURCE_DIR) + "/fuzz/AnimationSetObjectLib/corpus");
    QStringList const seeds = dir.entryList(QDir::Files);
    ASSERT_FALSE(seeds.isEmpty());
    for (QString const& name : seeds)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        std::vector<uint8_t> const data(bytes.begin(), bytes.end());
        for (size_t n = 0; n <= data.size(); ++n)
            LLVMFuzzerTestOneInput(data.data(), n);
        for (size_t i = 1; i < data.size(); ++i)
            for (uint8_t const value : {0x00, 0xFF, 0x80, 0x7F, 0x01})
            {
                std::vector<uint8_t> changed = data;
                changed[i] = value;
                LLVMFuzzerTestOneInput(changed.data(), changed.size());
            }
    }
}

} // namespace project_stream_mutation_test
