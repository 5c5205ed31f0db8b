#include "PageTestSupport.h"

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <exception>

namespace pagetest
{

Bytes Hex(char const* text)
{
    Bytes bytes;
    int high = -1;
    for (char const* p = text; *p; ++p)
    {
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            continue;
        int const digit = std::isdigit(static_cast<unsigned char>(*p))
                              ? *p - '0'
                              : std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
        if (high < 0)
            high = digit;
        else
        {
            bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

std::string ToHex(Bytes const& bytes)
{
    std::string text;
    char cell[4];
    for (unsigned char b : bytes)
    {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        text += cell;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

namespace
{
Bytes Store(std::function<void(CPersistentStore&)> const& writer, bool selfContained)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, selfContained);
        writer(store);
    }
    return Bytes(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}
} // namespace

Bytes StoreFields(CPersistentObjBase const& object, bool selfContained)
{
    return Store([&object](CPersistentStore& store) { object.Store(store); }, selfContained);
}

Bytes StoreTagged(CPersistentObjBase const& object, bool selfContained)
{
    return Store([&object](CPersistentStore& store) { store.StoreObject(&object); }, selfContained);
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

std::string FailureOf(std::function<void()> const& action)
{
    try
    {
        action();
    }
    catch (DB_Exception const& e)
    {
        return e.what();
    }
    catch (std::exception const& e)
    {
        ADD_FAILURE() << "not a DB_Exception: " << e.what();
        return "(other exception)";
    }
    return "(no exception)";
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
