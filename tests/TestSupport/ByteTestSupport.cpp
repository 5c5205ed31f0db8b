#include "ByteTestSupport.h"

#include "DB_Exception.h"
#include "DB_MemFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <exception>

namespace test_support
{

std::vector<unsigned char> Hex(char const* text)
{
    std::vector<unsigned char> bytes;
    int high = -1;
    for (char const* p = text; *p; ++p)
    {
        unsigned char const c = static_cast<unsigned char>(*p);
        if (!std::isxdigit(c))
            continue;
        int const digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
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

std::string ToHex(std::vector<unsigned char> const& bytes)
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

std::vector<unsigned char> Bytes(DB_MemFile const& memory)
{
    unsigned char const* data = memory.GetBuffer();
    return data ? std::vector<unsigned char>(data, data + memory.GetLength()) : std::vector<unsigned char>();
}

void Fill(DB_MemFile& memory, std::vector<unsigned char> const& bytes)
{
    if (!bytes.empty())
        memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
}

std::vector<unsigned char> FileBytes(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray const data = file.readAll();
    return std::vector<unsigned char>(data.begin(), data.end());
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

} // namespace test_support
