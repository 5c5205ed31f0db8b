#include "MMX_SoundDataImpl.h"

#include "MMX_Util.h"
#include "PL_FileSpec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

MMX_SoundDataImpl::~MMX_SoundDataImpl()
{
    Free();
}

void MMX_SoundDataImpl::Free()
{
    std::free(m_block);
    m_block = nullptr;
    m_size = 0;
    m_dataHandle = nullptr;
}

bool MMX_SoundDataImpl::ReadFile(PL_FileSpec const& file)
{
    Free();
    FILE* stream = file.IsFile() ? file.get_fs("rb") : nullptr;
    if (!stream)
    {
        m_readFailed = true;
        return false;
    }
    std::vector<char> bytes;
    char block[65536];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, stream)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    bool const failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed || bytes.empty())
    {
        m_readFailed = true;
        return false;
    }
    m_block = static_cast<char*>(std::malloc(bytes.size()));
    if (!m_block)
    {
        m_readFailed = true;
        return false;
    }
    std::memcpy(m_block, bytes.data(), bytes.size());
    m_size = bytes.size();
    m_dataHandle = &m_block;
    m_readFailed = false;
    return true;
}

bool MMX_SoundDataImpl::ImportFile_priv(PL_FileSpec const& file)
{
    return QT_Init::InitQTML() == 0 && ReadFile(file);
}

bool MMX_SoundDataImpl::ImportFile_priv(char const* bytes, unsigned long size)
{
    if (QT_Init::InitQTML() != 0)
        return false;
    Free();
    m_block = static_cast<char*>(std::malloc(size > 0 ? size : 1));
    if (!m_block)
        return false;
    if (size > 0)
        std::memcpy(m_block, bytes, size);
    m_size = size;
    m_dataHandle = &m_block;
    m_readFailed = false;
    return true;
}

bool MMX_SoundDataImpl::OpenFile_priv(UT_String const&, PL_FileSpec const&)
{
    return true;
}

void MMX_SoundDataImpl::AddData(char const* bytes, unsigned long size)
{
    if (!m_dataHandle || size == 0)
        return;
    auto* grown = static_cast<char*>(std::realloc(m_block, m_size + size));
    if (!grown)
        return;
    std::memcpy(grown + m_size, bytes, size);
    m_block = grown;
    m_size += size;
    m_readFailed = false;
}

MMX_SoundDataFactory::MMX_SoundDataFactory()
{
    m_impl = this;
}

MMX_SoundDataFactory::~MMX_SoundDataFactory()
{
    if (m_impl == this)
        m_impl = nullptr;
}

SE_SoundDataImplIntrf* MMX_SoundDataFactory::CreateSoundData()
{
    return new MMX_SoundDataImpl;
}

SE_SoundDataImplIntrf* MMX_SoundDataFactory::CreateSoundData(SE_SoundDataImplIntrf*)
{
    return new MMX_SoundDataImpl;
}
