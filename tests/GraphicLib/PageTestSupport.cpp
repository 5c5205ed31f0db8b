#include "PageTestSupport.h"

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

namespace pagetest
{

Bytes StoreFields(CPersistentObjBase const& object, bool selfContained)
{
    return drawing_test::Written([&object](CPersistentStore& store) { object.Store(store); }, selfContained);
}

Bytes StoreTagged(CPersistentObjBase const& object, bool selfContained)
{
    return drawing_test::Written([&object](CPersistentStore& store) { store.StoreObject(&object); },
                                 selfContained);
}

void ReadFrom(Bytes const& bytes, std::function<void(CPersistentStore&)> const& reader, bool selfContained)
{
    // The buffer stream reads in place; an empty vector still needs a valid pointer.
    Bytes copy = bytes;
    copy.push_back(0);
    DB_BufferFile buffer;
    buffer.SetBuffer(copy.data(), static_cast<unsigned int>(bytes.size()), false);
    CPersistentStore store(&buffer, selfContained);
    reader(store);
}

int SweepDamage(Bytes const& bytes, std::function<void(CPersistentStore&)> const& reader, bool selfContained)
{
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        Bytes const prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        std::string const failure = FailureOf([&] { ReadFrom(prefix, reader, selfContained); });
        EXPECT_NE(failure, "(no exception)") << "prefix of " << n << " bytes read without error";
    }
    int read = 0;
    static unsigned char const kPatterns[] = {0x00, 0xFF, 0x7F, 0x80};
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        for (unsigned char pattern : kPatterns)
        {
            if (bytes[i] == pattern)
                continue;
            Bytes damaged = bytes;
            damaged[i] = pattern;
            if (FailureOf([&] { ReadFrom(damaged, reader, selfContained); }) == "(no exception)")
                ++read;
        }
    }
    return read;
}

} // namespace pagetest
