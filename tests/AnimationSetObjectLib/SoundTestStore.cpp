#include "SoundTestStore.h"

#include "PL_FileSpec.h"

#include <cstdio>

int SoundTestStore::sReads = 0;

bool SoundTestStore::ReadFile(PL_FileSpec const& file)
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

bool SoundTestStore::ImportFile_priv(char const* bytes, unsigned long size)
{
    Hold(std::vector<char>(bytes, bytes + size));
    return true;
}

void SoundTestStore::AddData(char const* bytes, unsigned long size)
{
    if (!m_dataHandle)
        return;
    std::vector<char> more = m_bytes;
    more.insert(more.end(), bytes, bytes + size);
    Hold(std::move(more));
}

void SoundTestStore::Hold(std::vector<char> bytes)
{
    m_bytes = std::move(bytes);
    m_block = m_bytes.data();
    m_dataHandle = &m_block;
    m_readFailed = false;
}

SoundTestStoreFactory::SoundTestStoreFactory() : m_previous(m_impl)
{
    m_impl = this;
}

SoundTestStoreFactory::~SoundTestStoreFactory()
{
    m_impl = m_previous;
}
