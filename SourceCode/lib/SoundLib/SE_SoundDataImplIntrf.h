#pragma once
// The byte store behind one sound, and the factory the multimedia services register to make it. The sound
// model reads the held bytes and the read-failed flag directly; how the bytes are kept and decoded is the
// business of the registered implementation.

class PL_FileSpec;
class UT_String;

class SE_SoundDataImplIntrf
{
public:
    SE_SoundDataImplIntrf() = default;
    SE_SoundDataImplIntrf(SE_SoundDataImplIntrf const&) = delete;
    SE_SoundDataImplIntrf& operator=(SE_SoundDataImplIntrf const&) = delete;
    virtual ~SE_SoundDataImplIntrf();

    // Reads the whole file into a new block. An empty or unreadable file sets the read-failed flag; the
    // answer is false whenever no bytes could be read.
    virtual bool ReadFile(PL_FileSpec const& file) = 0;
    // Starts the decoding framework, then reads as ReadFile does; false when either fails.
    virtual bool ImportFile_priv(PL_FileSpec const& file) = 0;
    // Starts the framework and copies the bytes into a new block.
    virtual bool ImportFile_priv(char const* bytes, unsigned long size) = 0;
    // Reads nothing: the bytes of a sound in a folder are read on first use.
    virtual bool OpenFile_priv(UT_String const& name, PL_FileSpec const& folder) = 0;
    virtual unsigned long GetDataSize() = 0;
    // Appends to an existing block and clears the read-failed flag; nothing without a block.
    virtual void AddData(char const* bytes, unsigned long size) = 0;
    // Pin and unpin a block so that its address stays valid.
    virtual void LockData(char** handle) = 0;
    virtual void UnlockData(char** handle) = 0;
    virtual void LockData() = 0;
    virtual void UnlockData() = 0;

    // The handle of the held bytes; null when none are held.
    char** GetDataHandle() const { return m_dataHandle; }
    bool ReadFailed() const { return m_readFailed; }

protected:
    char** m_dataHandle = nullptr;
    bool m_readFailed = false;
};

class SE_SoundDataAbstrFactory
{
public:
    SE_SoundDataAbstrFactory() = default;
    SE_SoundDataAbstrFactory(SE_SoundDataAbstrFactory const&) = delete;
    SE_SoundDataAbstrFactory& operator=(SE_SoundDataAbstrFactory const&) = delete;
    virtual ~SE_SoundDataAbstrFactory();

    // A new, empty byte store.
    virtual SE_SoundDataImplIntrf* CreateSoundData() = 0;
    // A byte store made for a copy of other.
    virtual SE_SoundDataImplIntrf* CreateSoundData(SE_SoundDataImplIntrf* other) = 0;

    // The factory in use: the multimedia services' instance stores itself here when it is constructed.
    static SE_SoundDataAbstrFactory* m_impl;
};
