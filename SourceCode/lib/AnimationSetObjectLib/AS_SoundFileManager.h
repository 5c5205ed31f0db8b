#pragma once
// Keeps every sound of a project once, under a file name unique in the project, and saves the sounds in
// the project's "Sound" folder.
#include "PL_FileSpec.h"
#include "SE_SoundData.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"
#include <vector>

extern char const* const AS_SOUND_LEVEL_SUB_DIR;

class AS_SoundFileManager
{
public:
    AS_SoundFileManager() = default;
    AS_SoundFileManager(AS_SoundFileManager const&) = delete;
    AS_SoundFileManager& operator=(AS_SoundFileManager const&) = delete;
    ~AS_SoundFileManager();

    // The manager of the current project; without one, a manager of its own.
    static AS_SoundFileManager& GetInstance();

    void SetRootDirectory(PL_FileSpec const& folder) { m_rootDirectory = folder; }
    PL_FileSpec const& GetRootDirectory() const { return m_rootDirectory; }
    // The "Sound" folder of the project; invalid without a project folder.
    PL_FileSpec GetSoundFolder() const;

    SE_SoundData* Find(UT_String const& name) const;
    SE_SoundData* Find(UT_String const& name, unsigned char const* bytes, unsigned long size) const;
    // The listed sound of that name, or the file of that name in the sound folder; null when the name is
    // not one file name or no such file exists.
    SE_SoundData* CreateOpenFile(UT_String const& name);
    SE_SoundData* CreateWithPtr(UT_String const& name, unsigned char const* bytes, unsigned long size);
    SE_SoundData* CreateImportedFile(PL_FileSpec const& file);

    // A name used by no listed sound and no file of the sound folder; a name that is not one plain file
    // name is first reduced to one.
    void FindUniqueName(UT_String& name) const;

    // Writes the sounds in use and registers the removal of those held by this manager alone. False when a
    // sound or its cache cannot be written.
    bool SaveAllSoundFiles(bool createFolder);
    void AfterStoreCompleted();

    std::vector<UT_SharedPtr<SE_SoundData>> const& GetSounds() const { return m_soundData; }

private:
    bool IsNameTaken(UT_String const& name) const;

    PL_FileSpec m_rootDirectory;
    std::vector<UT_SharedPtr<SE_SoundData>> m_soundData;
};
