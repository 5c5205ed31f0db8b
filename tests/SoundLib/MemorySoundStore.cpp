#include "MemorySoundStore.h"

#include "PL_FileSpec.h"

#include <cstdio>

int MemorySoundStore::sReads = 0;

bool MemorySoundStore::ReadFile(PL_FileSpec const& file)
{
    ++sReads;
    std::vector<char> bytes;
    if (FILE* f = file.get_fs("rb"))
    {
        char block[4096];
        std::size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            bytes.insert(bytes.end(), block, block + n);
        std::fclose(f);
    }
    if (bytes.empty())
    {
        m_readFailed = true;
        return false;
    }
    Hold(std::move(bytes));
    return true;
}

bool MemorySoundStore::ImportFile_priv(char const* bytes, unsigned long size)
{
    Hold(std::vector<char>(bytes, bytes + size));
    return true;
}

void MemorySoundStore::AddData(char const* bytes, unsigned long size)
{
    if (!m_dataHandle)
        return;
    std::vector<char> more = m_bytes;
    more.insert(more.end(), bytes, bytes + size);
    Hold(std::move(more));
}

void MemorySoundStore::Hold(std::vector<char> bytes)
{
    m_bytes = std::move(bytes);
    m_block = m_bytes.data();
    m_dataHandle = &m_block;
    m_readFailed = false;
}

MemorySoundStoreFactory::MemorySoundStoreFactory() : m_previous(m_impl)
{
    m_impl = this;
}

MemorySoundStoreFactory::~MemorySoundStoreFactory()
{
    m_impl = m_previous;
}
