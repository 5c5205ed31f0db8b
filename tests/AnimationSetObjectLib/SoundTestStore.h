#pragma once
// A plain byte store for the sound model's tests: the decoding services register the real one, which lives
// above this library.

#include "SE_SoundDataImplIntrf.h"

#include <vector>

class SoundTestStore : public SE_SoundDataImplIntrf
{
public:
    bool ReadFile(PL_FileSpec const& file) override;
    bool ImportFile_priv(PL_FileSpec const& file) override { return ReadFile(file); }
    bool ImportFile_priv(char const* bytes, unsigned long size) override;
    bool OpenFile_priv(UT_String const&, PL_FileSpec const&) override { return true; }
    unsigned long GetDataSize() override { return m_bytes.size(); }
    void AddData(char const* bytes, unsigned long size) override;
    void LockData(char**) override {}
    void UnlockData(char**) override {}
    void LockData() override {}
    void UnlockData() override {}

    // How often a file was read: the model reads a folder's sound once, on first use.
    static int sReads;

private:
    void Hold(std::vector<char> bytes);

    std::vector<char> m_bytes;
    char* m_block = nullptr;
};

// Registers a factory of memory stores while it lives.
class SoundTestStoreFactory : public SE_SoundDataAbstrFactory
{
public:
    SoundTestStoreFactory();
    ~SoundTestStoreFactory() override;
    SE_SoundDataImplIntrf* CreateSoundData() override { return new SoundTestStore; }
    SE_SoundDataImplIntrf* CreateSoundData(SE_SoundDataImplIntrf*) override { return new SoundTestStore; }

private:
    SE_SoundDataAbstrFactory* m_previous;
};
