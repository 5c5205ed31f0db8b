#include "BitmapTestSupport.h"

#include "UT_Cache.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MultipleInstancesUtil.h"
#include "UT_SimpleCacheMgr.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace
{

// The product's table with only the temporary folder written.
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

ScopedCacheRoot::ScopedCacheRoot()
    : m_previous(UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder))
{
    QString const root = m_dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(root);
    ::chmod(QFile::encodeName(root).constData(), 0700);
    QDir().mkpath(Work());
    m_root = UT_String(root + QStringLiteral("/"));
    UT_Config<UT_ConfigCore>::Register(new TempFolderConfig(m_root));
}

ScopedCacheRoot::~ScopedCacheRoot()
{
    UT_SimpleCacheMgr::Instance()->ClearCache();
    if (UT_Cache* cache = UT_Cache::Existing())
        cache->OnAppClosing();
    if (UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Existing())
        log->OnAppClosing();
    UT_Config<UT_ConfigCore>::Register(new TempFolderConfig(m_previous));
}

QString ScopedCacheRoot::Work() const
{
    return m_dir.path() + QStringLiteral("/work");
}

int RecordingHandler::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                    UT_String const&, UT_String const&)
{
    texts.push_back(text);
    return 1;
}

std::vector<unsigned char> BytesOf(BM_Bitmap const& bitmap)
{
    BM_Bitmap::PixelLock const lock(bitmap);
    unsigned char const* data = lock.ReadData();
    if (!data)
        return {};
    return std::vector<unsigned char>(data, data + bitmap.GetSize());
}

void FillPattern(BM_Bitmap& bitmap, unsigned seed)
{
    BM_Bitmap::PixelLock const lock(bitmap);
    unsigned char* data = lock.Data();
    if (!data)
        return;
    std::size_t const used = (static_cast<std::size_t>(bitmap.GetWidth()) * bitmap.GetDepth() + 7) / 8;
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (unsigned y = 0; y < bitmap.GetHeight(); ++y)
        for (std::size_t i = 0; i < used; ++i)
        {
            state = state * 1664525u + 1013904223u;
            data[y * static_cast<std::size_t>(bitmap.GetStride()) + i] =
                static_cast<unsigned char>(state >> 24);
        }
}

void WriteFileBytes(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray ReadFileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
