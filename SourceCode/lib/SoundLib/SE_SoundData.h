#pragma once
// One sound of the project: the complete bytes of its file exactly as the file holds them, its name, the
// folder its file lives in, its format once known and a small waveform summary cached beside the file in a
// ".wff" file. Held through UT_SharedPtr on the GUI thread only.
//
// A sound name comes from project streams and from drag and clipboard payloads: it is used only when it is a
// single path component, so that every read, write, rename and delete stays inside the sound folder.

#include "PL_FileSpec.h"
#include "UT_ShareBase.h"
#include "UT_String.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

class SE_SoundDataImplIntrf;

// The summary: 1500 pairs per second, the high bytes of the two 16-bit channels.
using SE_WaveForm = std::vector<std::pair<char, char>>;

class SE_SoundData : public UT_ShareBase
{
public:
    struct SoundFormat
    {
        std::uint32_t sampleRate = 0;
        std::uint16_t bitsPerSample = 0;
        std::uint16_t channels = 0;
        float playTime = 0.0f;
        // Length in frames at the sound's own rate.
        std::uint32_t sampleCount = 0;
    };

    SE_SoundData();
    SE_SoundData(SE_SoundData const&) = delete;
    SE_SoundData& operator=(SE_SoundData const&) = delete;
    ~SE_SoundData() override;

    // Filling.
    bool OpenFile_priv(UT_String const& name, PL_FileSpec const& folder);
    bool ImportFile_priv(PL_FileSpec const& file, UT_String const& name);
    bool ImportFile_priv(char const* bytes, unsigned long size, UT_String const& name);
    void AddData(char const* bytes, unsigned long size);

    // Access. The bytes of a sound in a folder are read on first use.
    char** GetSoundDataHandle(unsigned long& size);
    char* GetSoundDataPtr(unsigned long& size);
    void LockData();
    void UnlockData();
    bool IsSameSound(char const* bytes, unsigned long size);
    // False for a sound not in a folder, or whose name is not a safe one.
    bool GetFileSpec(PL_FileSpec& spec) const;
    bool GetSoundFormat(SoundFormat& format) const;
    void SetSoundFormat(SoundFormat const& format);
    int GetType() const { return 0; }
    UT_String const& GetName() const { return m_name; }
    bool IsInFolder() const { return m_inFolder; }
    UT_String GetExtension() const;
    UT_String GetWffFileName() const;

    // The waveform summary and its cache file.
    SE_WaveForm* LoadWFFData();
    SE_WaveForm* GetWFFData() const { return m_waveForm; }
    void SetWFFData(SE_WaveForm* data);
    static SE_WaveForm* ReadWaveForm(FILE* file);
    void WriteWaveForm(FILE* file);
    // The same two on bytes in memory: the reader of cache files and of fuzzed input.
    static SE_WaveForm* ReadWaveForm(unsigned char const* bytes, std::size_t size);

    // Saving, inside a project save. False when a file that must be written cannot be, or when a file of
    // another content already holds the name.
    bool DoSave(PL_FileSpec const& folder);
    bool RemoveFile(PL_FileSpec const& folder);

    // A name that may be used as a file name in the sound folder: one path component, neither "." nor "..".
    static bool IsSafeName(UT_String const& name);
    // folder + name when the name is safe and the folder exists; false otherwise.
    static bool PathInFolder(PL_FileSpec const& folder, UT_String const& name, PL_FileSpec& path);

private:
    bool SaveSoundFile(PL_FileSpec const& soundFile, bool openedHere);
    bool SaveCacheFile(PL_FileSpec const& cacheFile);

    SE_WaveForm* m_waveForm = nullptr;
    bool m_formatKnown = false;
    SoundFormat m_format;
    UT_String m_name;
    bool m_inFolder = false;
    PL_FileSpec m_folder;
    SE_SoundDataImplIntrf* m_dataImpl = nullptr;
};
