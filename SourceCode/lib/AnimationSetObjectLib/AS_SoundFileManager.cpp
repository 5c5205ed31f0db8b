#include "AS_SoundFileManager.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "UT_MakeUnique.h"
#include "UT_Translate.h"
#include <algorithm>
#include <cstring>

char const* const AS_SOUND_LEVEL_SUB_DIR = "Sound";

AS_SoundFileManager::~AS_SoundFileManager() = default;

AS_SoundFileManager& AS_SoundFileManager::GetInstance()
{
    if (CAnimationSetObj::s_pAS)
        return *CAnimationSetObj::s_pAS->GetSoundFileManager();
    // Without a project (tools, tests of single levels) sounds are kept here.
    static AS_SoundFileManager detached;
    return detached;
}

PL_FileSpec AS_SoundFileManager::GetSoundFolder() const
{
    if (!m_rootDirectory.IsValid())
        return PL_FileSpec();
    return PL_FileSpec(m_rootDirectory.GetFilePath() + UT_String("/") + UT_String(AS_SOUND_LEVEL_SUB_DIR));
}

SE_SoundData* AS_SoundFileManager::Find(UT_String const& name) const
{
    for (UT_SharedPtr<SE_SoundData> const& data : m_soundData)
        if (data->GetName() == name)
            return data.get();
    return nullptr;
}

SE_SoundData* AS_SoundFileManager::Find(UT_String const& name, unsigned char const* bytes,
                                        unsigned long size) const
{
    char const* chars = reinterpret_cast<char const*>(bytes);
    if (SE_SoundData* named = Find(name))
        if (named->IsSameSound(chars, size))
            return named;
    for (UT_SharedPtr<SE_SoundData> const& data : m_soundData)
        if (data->IsSameSound(chars, size))
            return data.get();
    return nullptr;
}

SE_SoundData* AS_SoundFileManager::CreateOpenFile(UT_String const& name)
{
    if (SE_SoundData* found = Find(name))
        return found;
    PL_FileSpec path;
    PL_FileSpec const folder = GetSoundFolder();
    if (!SE_SoundData::PathInFolder(folder, name, path) || !CDatabaseManager::FileExists(path))
        return nullptr;
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData());
    if (!data->OpenFile_priv(name, folder))
        return nullptr;
    m_soundData.push_back(data);
    return data.get();
}

SE_SoundData* AS_SoundFileManager::CreateWithPtr(UT_String const& name, unsigned char const* bytes,
                                                 unsigned long size)
{
    if (SE_SoundData* found = Find(name, bytes, size))
        return found;
    UT_String unique = name;
    FindUniqueName(unique);
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData());
    if (!data->ImportFile_priv(reinterpret_cast<char const*>(bytes), size, unique))
        return nullptr;
    m_soundData.push_back(data);
    return data.get();
}

SE_SoundData* AS_SoundFileManager::CreateImportedFile(PL_FileSpec const& file)
{
    if (!CDatabaseManager::FileExists(file))
        return nullptr;
    UT_String name = file.GetName(true);
    FindUniqueName(name);
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData());
    if (!data->ImportFile_priv(file, name))
        return nullptr;
    unsigned long size = 0;
    char const* bytes = data->GetSoundDataPtr(size);
    if (!bytes)
        return nullptr;
    if (SE_SoundData* listed = Find(name, reinterpret_cast<unsigned char const*>(bytes), size))
        return listed;
    m_soundData.push_back(data);
    return data.get();
}

bool AS_SoundFileManager::IsNameTaken(UT_String const& name) const
{
    if (Find(name))
        return true;
    // Files already in the folder keep their names: a new sound never overwrites another one's bytes.
    PL_FileSpec path;
    return SE_SoundData::PathInFolder(GetSoundFolder(), name, path) && path.EntryExists();
}

void AS_SoundFileManager::FindUniqueName(UT_String& name) const
{
    UT_String candidate = name;
    if (!SE_SoundData::IsSafeName(candidate))
    {
        // Keep the last path component; what is left of a name that is none at all becomes "Sound".
        std::size_t const slash = candidate.find_last_of(static_cast<unsigned short>('/'));
        if (slash != UT_String::npos)
            candidate = UT_String(candidate, static_cast<unsigned long>(slash + 1), UT_String::npos);
        candidate.erase(std::remove(candidate.begin(), candidate.end(), static_cast<unsigned short>(0)),
                        candidate.end());
        if (!SE_SoundData::IsSafeName(candidate))
            candidate = UT_String(AS_SOUND_LEVEL_SUB_DIR);
    }
    // The number goes between stem and extension, so the file keeps its kind.
    name = UT_MakeUnique(*this, candidate, &AS_SoundFileManager::IsNameTaken,
                         UT_UniqueNameForm{UT_Translate("%S-%d%S", "AS_SoundFileManager")});
}

bool AS_SoundFileManager::SaveAllSoundFiles(bool createFolder)
{
    PL_FileSpec const folder = GetSoundFolder();
    if (!folder.IsValid())
        return m_soundData.empty();
    if (!folder.EntryExists() && (createFolder || !m_soundData.empty()))
        folder.CreateFolder();
    bool saved = true;
    for (UT_SharedPtr<SE_SoundData> const& data : m_soundData)
    {
        if (data->GetShareCount() <= 1)
            data->RemoveFile(folder);
        else if (!data->DoSave(folder))
            saved = false;
    }
    return saved;
}

void AS_SoundFileManager::AfterStoreCompleted()
{
    std::erase_if(m_soundData,
                  [](UT_SharedPtr<SE_SoundData> const& data) { return data->GetShareCount() <= 1; });
}
