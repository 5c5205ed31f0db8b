#pragma once
// The byte store of a sound: its file's bytes in one owned block, and the factory that makes the stores.
// The factory's one static instance registers itself with the sound model before main.

#include "SE_SoundDataImplIntrf.h"

class MMX_SoundDataImpl : public SE_SoundDataImplIntrf
{
public:
    MMX_SoundDataImpl() = default;
    ~MMX_SoundDataImpl() override;

    // False, with the read-failed flag set, for a missing, empty, unreadable or short-read file.
    bool ReadFile(PL_FileSpec const& file) override;
    bool ImportFile_priv(PL_FileSpec const& file) override;
    bool ImportFile_priv(char const* bytes, unsigned long size) override;
    bool OpenFile_priv(UT_String const& name, PL_FileSpec const& folder) override;
    unsigned long GetDataSize() override { return m_dataHandle ? m_size : 0; }
    void AddData(char const* bytes, unsigned long size) override;
    // The block never moves while it is held, so pinning has nothing to do.
    void LockData(char**) override {}
    void UnlockData(char**) override {}
    void LockData() override {}
    void UnlockData() override {}

private:
    void Free();

    char* m_block = nullptr;
    unsigned long m_size = 0;
};

class MMX_SoundDataFactory : public SE_SoundDataAbstrFactory
{
public:
    MMX_SoundDataFactory();
    ~MMX_SoundDataFactory() override;

    SE_SoundDataImplIntrf* CreateSoundData() override;
    // Nothing is copied from the other store: the sound data hands its bytes over itself.
    SE_SoundDataImplIntrf* CreateSoundData(SE_SoundDataImplIntrf* other) override;
};
