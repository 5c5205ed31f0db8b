#include "SE_SoundData.h"

#include "CDatabaseManager.h"
#include "SE_SoundDataImplIntrf.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A file handle closed when it goes.
struct FileCloser
{
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool IsLink(PL_FileSpec const& path)
{
    return QFileInfo(path.GetFilePath().ToQString()).isSymLink();
}

// The stored form of a waveform summary.
std::vector<char> WaveFormBytes(SE_WaveForm const* waveForm)
{
    std::vector<char> bytes{'B', 'I', 'N', 'W'};
    if (waveForm)
        for (auto const& [first, second] : *waveForm)
        {
            bytes.push_back(first);
            bytes.push_back(second);
        }
    return bytes;
}

bool SameBytes(PL_FileSpec const& path, char const* bytes, unsigned long size)
{
    FilePtr file(path.get_fs("rb"));
    if (!file || path.GetFileLength() != size)
        return false;
    std::vector<char> held(size);
    return std::fread(held.data(), 1, size, file.get()) == size && std::memcmp(held.data(), bytes, size) == 0;
}

} // namespace

SE_SoundData::SE_SoundData()
{
    if (SE_SoundDataAbstrFactory::m_impl)
        m_dataImpl = SE_SoundDataAbstrFactory::m_impl->CreateSoundData();
}

SE_SoundData::~SE_SoundData()
{
    delete m_dataImpl;
    delete m_waveForm;
}

bool SE_SoundData::IsSafeName(UT_String const& name)
{
    if (name.empty() || name == UT_String(".") || name == UT_String(".."))
        return false;
    for (unsigned short unit : name)
        if (unit == u'/' || unit == 0)
            return false;
    return true;
}

bool SE_SoundData::PathInFolder(PL_FileSpec const& folder, UT_String const& name, PL_FileSpec& path)
{
    if (!IsSafeName(name) || !folder.IsValid())
        return false;
    PL_FileSpec candidate(folder);
    if (candidate.Add(name) != 0)
        return false;
    PL_FileSpec parent(candidate);
    if (parent.Up() != 0 || parent != folder)
        return false;
    path = candidate;
    return true;
}

bool SE_SoundData::OpenFile_priv(UT_String const& name, PL_FileSpec const& folder)
{
    m_inFolder = true;
    m_name = name;
    m_folder = folder;
    if (m_dataImpl)
        m_dataImpl->OpenFile_priv(name, folder);
    return true;
}

bool SE_SoundData::ImportFile_priv(PL_FileSpec const& file, UT_String const& name)
{
    m_inFolder = false;
    if (!m_dataImpl || !m_dataImpl->ImportFile_priv(file))
        return false;
    m_name = name;
    return true;
}

bool SE_SoundData::ImportFile_priv(char const* bytes, unsigned long size, UT_String const& name)
{
    m_inFolder = false;
    if (m_dataImpl)
        m_dataImpl->ImportFile_priv(bytes, size);
    m_name = name;
    SetWFFData(nullptr);
    return true;
}

void SE_SoundData::AddData(char const* bytes, unsigned long size)
{
    if (m_dataImpl)
        m_dataImpl->AddData(bytes, size);
}

char** SE_SoundData::GetSoundDataHandle(unsigned long& size)
{
    size = 0;
    if (!m_dataImpl)
        return nullptr;
    if (!m_dataImpl->GetDataHandle() && m_inFolder && !m_dataImpl->ReadFailed())
    {
        PL_FileSpec file;
        // A name that would lead out of the folder is never read: the sound stays without bytes.
        if (PathInFolder(m_folder, m_name, file) && !IsLink(file))
            m_dataImpl->ReadFile(file);
    }
    char** handle = m_dataImpl->GetDataHandle();
    if (!handle)
        return nullptr;
    size = m_dataImpl->GetDataSize();
    return handle;
}

char* SE_SoundData::GetSoundDataPtr(unsigned long& size)
{
    char** handle = GetSoundDataHandle(size);
    if (!handle)
        return nullptr;
    m_dataImpl->LockData(handle);
    return *handle;
}

void SE_SoundData::LockData()
{
    if (m_dataImpl)
        m_dataImpl->LockData();
}

void SE_SoundData::UnlockData()
{
    if (m_dataImpl)
        m_dataImpl->UnlockData();
}

bool SE_SoundData::IsSameSound(char const* bytes, unsigned long size)
{
    unsigned long held = 0;
    char** handle = GetSoundDataHandle(held);
    if (held != size)
        return false;
    return size == 0 || (handle && std::memcmp(*handle, bytes, size) == 0);
}

bool SE_SoundData::GetFileSpec(PL_FileSpec& spec) const
{
    // A name that would lead out of the folder names no file.
    return m_inFolder && PathInFolder(m_folder, m_name, spec);
}

bool SE_SoundData::GetSoundFormat(SoundFormat& format) const
{
    format = m_format;
    return m_formatKnown;
}

void SE_SoundData::SetSoundFormat(SoundFormat const& format)
{
    m_format = format;
    m_formatKnown = true;
}

UT_String SE_SoundData::GetExtension() const
{
    std::size_t const dot = m_name.rfind(u'.');
    if (dot == UT_String::npos)
        return UT_String();
    return m_name.substr(dot + 1);
}

UT_String SE_SoundData::GetWffFileName() const
{
    std::size_t const dot = m_name.rfind(u'.');
    UT_String name = dot == UT_String::npos ? m_name : m_name.substr(0, dot);
    return name + UT_String(".wff");
}

SE_WaveForm* SE_SoundData::LoadWFFData()
{
    if (m_waveForm || !m_inFolder || (m_dataImpl && m_dataImpl->ReadFailed()))
        return m_waveForm;
    PL_FileSpec cache;
    if (!PathInFolder(m_folder, GetWffFileName(), cache) || IsLink(cache) || cache.GetFileLength() == 0)
        return m_waveForm;
    FilePtr file(cache.get_fs("rb"));
    if (file)
        m_waveForm = ReadWaveForm(file.get());
    return m_waveForm;
}

void SE_SoundData::SetWFFData(SE_WaveForm* data)
{
    if (data != m_waveForm)
        delete m_waveForm;
    m_waveForm = data;
}

SE_WaveForm* SE_SoundData::ReadWaveForm(FILE* file)
{
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    return ReadWaveForm(bytes.data(), bytes.size());
}

SE_WaveForm* SE_SoundData::ReadWaveForm(unsigned char const* bytes, std::size_t size)
{
    if (size < 4)
        return nullptr;
    auto waveForm = std::make_unique<SE_WaveForm>();
    if (std::memcmp(bytes, "BINW", 4) == 0)
    {
        waveForm->reserve((size - 4) / 2);
        for (std::size_t i = 4; i + 1 < size; i += 2)
            waveForm->emplace_back(static_cast<char>(bytes[i]), static_cast<char>(bytes[i + 1]));
        return waveForm.release();
    }
    if (std::memcmp(bytes, "TXTW", 4) == 0)
    {
        // The text form holds pairs of integers as the C conversion "%i" reads them (decimal, 0x hexadecimal,
        // 0 octal, separated by white space) until a pair does not read; each entry keeps the low bytes. The
        // text is copied so that the scan always meets its end.
        std::string const text(reinterpret_cast<char const*>(bytes) + 4, size - 4);
        char const* at = text.c_str();
        for (;;)
        {
            char* end = nullptr;
            long long const a = std::strtoll(at, &end, 0);
            if (end == at)
                break;
            at = end;
            long long const b = std::strtoll(at, &end, 0);
            if (end == at)
                break;
            at = end;
            waveForm->emplace_back(static_cast<char>(a & 0xFF), static_cast<char>(b & 0xFF));
        }
        return waveForm.release();
    }
    return nullptr;
}

void SE_SoundData::WriteWaveForm(FILE* file)
{
    std::vector<char> const bytes = WaveFormBytes(m_waveForm);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
}

bool SE_SoundData::DoSave(PL_FileSpec const& folder)
{
    PL_FileSpec soundFile;
    PL_FileSpec cacheFile;
    if (!PathInFolder(folder, m_name, soundFile) || !PathInFolder(folder, GetWffFileName(), cacheFile))
        return false;
    bool const openedHere = m_inFolder && m_folder == folder;
    m_folder = folder;
    m_inFolder = true;
    return SaveSoundFile(soundFile, openedHere) && SaveCacheFile(cacheFile);
}

bool SE_SoundData::SaveSoundFile(PL_FileSpec const& soundFile, bool openedHere)
{
    char** handle = m_dataImpl ? m_dataImpl->GetDataHandle() : nullptr;
    unsigned long const size = handle ? m_dataImpl->GetDataSize() : 0;
    if (soundFile.EntryExists())
    {
        // Sound files are written once. A file of that name that came from elsewhere must hold these very
        // bytes, or the sound would be lost under another sound's name.
        if (openedHere || !handle)
            return true;
        return !IsLink(soundFile) && SameBytes(soundFile, *handle, size);
    }
    if (!handle)
        return true;
    // A new file of the save: flushed before it is put in place, and removed when the save fails.
    return CDatabaseManager::StoreNewFile(soundFile, *handle, size);
}

bool SE_SoundData::SaveCacheFile(PL_FileSpec const& cacheFile)
{
    if (!m_waveForm || cacheFile.EntryExists())
        return true;
    std::vector<char> const bytes = WaveFormBytes(m_waveForm);
    return CDatabaseManager::StoreNewFile(cacheFile, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

bool SE_SoundData::RemoveFile(PL_FileSpec const& folder)
{
    if (!m_inFolder)
        return true;
    PL_FileSpec soundFile;
    PL_FileSpec cacheFile;
    if (!PathInFolder(folder, m_name, soundFile) || !soundFile.IsFile() || soundFile.TestAccess(false) != 0)
        return false;
    CDatabaseManager::AddDeleteFileEntry(soundFile);
    if (PathInFolder(folder, GetWffFileName(), cacheFile) && cacheFile.IsFile() &&
        cacheFile.TestAccess(false) == 0)
        CDatabaseManager::AddDeleteFileEntry(cacheFile);
    return true;
}
