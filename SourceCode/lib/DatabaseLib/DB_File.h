#pragma once
// A byte stream on a file opened with the C library: project, drawing, template and palette files.

#include "DB_Stream.h"
#include "PL_FileSpec.h"

#include <cstdio>

class DB_File : public DB_Stream
{
public:
    DB_File();
    DB_File(DB_File const&) = delete;
    DB_File& operator=(DB_File const&) = delete;
    ~DB_File() override;

    // The open operations never throw: they answer false and keep no handle, and the caller reports.
    bool OpenForInput(PL_FileSpec const& path);
    bool CreateForOutput(PL_FileSpec const& path);
    bool OpenForAppend(PL_FileSpec const& path);
    // False when bytes still buffered could not be written: the file is then not complete.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Pushes buffered bytes to the file system; throws "Unable to write to file" when they cannot be written,
    // so that a full disk is reported before a saved file is taken for complete.
    void Flush();
    // Completes a written file: flushes it, makes it last on the disk and closes it; throws "Unable to write
    // to file" when any of that fails, so that a file is never taken for saved before it is.
    void Finish();

    void Read(void* dst, unsigned long n) override;
    void Write(void const* src, unsigned long n) override;
    void Seek(long delta) override;
    unsigned int Pos() override;
    unsigned int GetPos();
    // The length on disk at the kept path, not the bytes written through the handle.
    unsigned int Size() override;
    UT_String GetStreamName() const override;
    DB_File const* GetFile() const override { return this; }
    void Reset() override;
    unsigned long long BytesLeft() override;

    virtual void GetStreamPos(long long& pos);
    virtual void SetStreamPos(long long const& pos);

    void EndOfFile();
    PL_FileSpec GetStreamSpec() const { return m_path; }

private:
    bool Open(PL_FileSpec const& path, char const* mode);

    std::FILE* m_file = nullptr;
    bool m_writing = false;
    bool m_wrote = false;
    PL_FileSpec m_path;
};
