#include "ScopedTempRoot.h"

#include "UT_Cache.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MultipleInstancesUtil.h"
#include "UT_SimpleCacheMgr.h"
#include "UT_UnzipMgr.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace test_support
{

namespace
{

// The product's table with only the temporary folder written, so that the other entries (and the table's
// answers) stay those of the product.
class TempFolderConfig : public ZVSCoreConfig
{
public:
    explicit TempFolderConfig(UT_String folder) : m_folder(std::move(folder)) {}
    void Init(std::map<BoolConfig_t, bool>&, std::map<IntConfig_t, int>&,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        strings[TempFolder] = m_folder;
    }

private:
    UT_String m_folder;
};

} // namespace

ScopedTempRoot::ScopedTempRoot() : m_previous(UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder))
{
    QString const root = m_dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(root);
    ::chmod(QFile::encodeName(root).constData(), 0700);
    QDir().mkpath(Outside());
    m_root = UT_String(root + QStringLiteral("/"));
    SetTempFolder(m_root);
}

ScopedTempRoot::~ScopedTempRoot()
{
    UT_SimpleCacheMgr::Instance()->ClearCache();
    if (UT_Cache* cache = UT_Cache::Existing())
        cache->OnAppClosing();
    if (UT_UnzipMgr* unzip = UT_UnzipMgr::Existing())
        unzip->OnAppClosing();
    if (UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Existing())
        log->OnAppClosing();
    SetTempFolder(m_previous);
}

QString ScopedTempRoot::Outside() const
{
    return m_dir.path() + QStringLiteral("/outside");
}

void ScopedTempRoot::SetTempFolder(UT_String const& folder)
{
    UT_Config<UT_ConfigCore>::Register(new TempFolderConfig(folder));
}

} // namespace test_support
