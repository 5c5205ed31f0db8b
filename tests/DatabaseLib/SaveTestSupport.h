#pragma once
// Helpers for the tests of transactional saving: files in a temporary folder, a fingerprint of a whole folder
// tree, a message handler that records what would be shown, and a cacheable object that records the paths it
// is told.

#include "PL_FileSpec.h"
#include "UT_CacheablePtrInterface.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace save_test
{

PL_FileSpec Spec(QString const& path);
void WriteBytes(QString const& path, QByteArray const& bytes);
QByteArray ReadBytes(QString const& path);

// Every item under the root (hidden ones included) by relative path: "dir", "link:<target>" or the SHA-256 of
// a file's bytes. Two equal trees have equal fingerprints.
using Fingerprint = std::map<std::string, std::string>;
Fingerprint FingerprintTree(QString const& root);
// The relative paths of the fingerprint whose names end with ".new" or ".deleted" or a numbered form of them.
std::vector<std::string> TransactionLeftovers(Fingerprint const& tree);

// Records every message box instead of showing it, for its own lifetime.
class RecordingHandler : public UT_MessageHandler
{
public:
    RecordingHandler() : m_setter(this) {}
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;

    struct Message
    {
        MessageType type;
        UT_String title;
        UT_String text;
        bool defaultButtons;
    };
    std::vector<Message> messages;

private:
    UT_MsgHandlerSetter m_setter;
};

// Stands in for a cacheable pointer, which only the cache would drive; it records the paths the save log
// tells it and answers neutral values otherwise.
class RecordingCacheable : public UT_CacheablePtrInterface
{
public:
    virtual ~RecordingCacheable() = default;

    UT_CacheablePtrRefBase* CreateRef() const override { return nullptr; }
    UT_Id Id() const override { return UT_Id(); }
    unsigned int timestamp() const override { return 0; }
    int Type() const override { return 1; }
    void Reset() override {}
    unsigned int Size() const override { return 0; }
    unsigned int StoreToCache(UT_String&) override { return 0; }
    unsigned int DeferredStoreToCache() override { return 0; }
    void LoadFromCache(UT_String const&, unsigned int) override {}
    void LoadSingleFileFromCache(DB_File*) override {}
    unsigned int WriteFileWithoutFreeing(UT_String&) override { return 0; }
    unsigned int WriteUsingSingleFileWithoutFreeing(DB_File*) override { return 0; }
    void RemovedFromCache(UT_String const&) override {}
    void SetCacheFilePath(UT_String const& path, bool isTemporary) override
    {
        told.emplace_back(path.utf8(), isTemporary);
    }
    bool MoveCachedFile(UT_String const&) override { return false; }
    bool IsCachedInFile() const override { return false; }
    bool IsUsingSingleFile() const override { return false; }
    UT_String GetCachedFilePath() const override { return UT_String(); }
    UT_String GetProjectFilePath() const override { return UT_String(); }
    UT_String GetTemporaryFilePath() const override { return UT_String(); }
    void SetPersistent(bool) override {}
    void FreeUpRAM() const override {}
    UT_String GetFilePath(UT_String const& base) const override { return base; }
    std::uint64_t ChangeCount() const override { return 0; }

    // Path (UTF-8) and temporary flag of every SetCacheFilePath, in order.
    std::vector<std::pair<std::string, bool>> told;
};

} // namespace save_test
