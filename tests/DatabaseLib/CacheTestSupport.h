#pragma once
// What the cache tests share: the private temporary folder of the shared test
// helpers, and two small cacheable objects that behave as the program's own
// do: a pixel buffer that writes its bytes to real files, and a renderer
// object that is only ever rebuilt.

#include "ScopedTempRoot.h"
#include "UT_CacheableObj.h"
#include "UT_String.h"

#include <QString>

#include <memory>
#include <vector>

class DB_File;

using test_support::ScopedTempRoot;

// Writes a heartbeat of another copy of the program, `age` seconds old.
void WriteForeignHeartbeat(UT_String const& folder, QString const& id, long long ageSeconds);

// A pixel buffer: its bytes in memory or in a file.
class TestPixelBuffer : public UT_CacheableObj
{
public:
    explicit TestPixelBuffer(std::vector<unsigned char> bytes);

    // The bytes while in memory (empty otherwise).
    std::vector<unsigned char>& Bytes() { return m_bytes; }
    std::vector<unsigned char> const& Bytes() const { return m_bytes; }
    bool InMemory() const { return m_inMemory; }
    int FileWrites() const { return m_fileWrites; }
    int SingleFileWrites() const { return m_singleWrites; }
    int Loads() const { return m_loads; }

    // Writes "<path without extension>.rdc" and sets path to it.
    unsigned int FreeMemoryToFile(UT_String& path) override;
    unsigned int WriteFile(UT_String& path) override;
    unsigned int WriteUsingSingleFile(DB_File* file) override;
    unsigned int Size() const override { return m_count; }
    unsigned int FreeMemory() override;
    // The file must hold exactly `number` bytes.
    void Load(UT_String const& path, unsigned int number) override;
    void LoadUsingSingleFile(DB_File* file) override;
    bool NeedsRestore() const override { return !m_inMemory; }
    void RemovedFromCache(UT_String const&) const override {}
    // The base with the extension "tga".
    UT_String GetFilePath(UT_String const& base) const override;

private:
    std::vector<unsigned char> m_bytes;
    unsigned int m_count;
    bool m_inMemory = true;
    long long m_singleStart = 0;
    int m_fileWrites = 0;
    int m_singleWrites = 0;
    int m_loads = 0;
};

// A renderer object: freeing only marks it for rebuilding, nothing is ever
// written or read.
class TestRendererObject : public UT_CacheableObj
{
public:
    explicit TestRendererObject(unsigned int size) : m_size(size) {}

    bool IsDirty() const { return m_dirty; }
    void Rebuild() { m_dirty = false; }
    int Frees() const { return m_frees; }

    unsigned int FreeMemoryToFile(UT_String&) override { return FreeMemory(); }
    unsigned int WriteFile(UT_String&) override { return 0; }
    unsigned int WriteUsingSingleFile(DB_File*) override { return 0; }
    unsigned int Size() const override { return m_size; }
    unsigned int FreeMemory() override
    {
        m_dirty = true;
        ++m_frees;
        return 0;
    }
    void Load(UT_String const&, unsigned int) override {}
    void LoadUsingSingleFile(DB_File*) override {}
    bool NeedsRestore() const override { return m_dirty; }
    void RemovedFromCache(UT_String const&) const override {}

private:
    unsigned int m_size;
    bool m_dirty = false;
    int m_frees = 0;
};

// The names of the regular files below a folder, at any depth.
std::vector<QString> FilesBelow(QString const& folder);
