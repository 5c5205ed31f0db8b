#include "MMX_SwfPlaybackDlg.h"

#include "MultimediaExSrvLogging.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

PL_FileSpec MMX_SwfPlaybackDlg::s_previewFileSpec;

namespace
{
char const* const kPlaybackFolder = "QuickPlayback";
char const* const kPreviewName = "movie.swf";
char const* const kPlayerFolder = "swfPlayer";
char const* const kPlayerPage = "player.html";

UT_String ProductName()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName);
}

UT_String Join(UT_String const& folder, char const* name)
{
    return folder + UT_String("/") + UT_String(name);
}
} // namespace

UT_String MMX_SwfPlaybackDlg::GetPlaybackFolder()
{
    // The system's temporary folder is shared by every user: the product's folder carries the user's id and,
    // like the playback folder, only its owner may enter it.
    UT_String const product = UT_String(QDir::tempPath()) + UT_String("/") + ProductName() + UT_String("-") +
                              UT_String(QString::number(::geteuid()));
    UT_String const folder = Join(product, kPlaybackFolder);
    if (PL_FileSpec::CreatePrivateFolder(PL_FileSpec(product)) != 0 ||
        PL_FileSpec::CreatePrivateFolder(PL_FileSpec(folder)) != 0)
        return UT_String();
    return folder;
}

PL_FileSpec& MMX_SwfPlaybackDlg::GetPreviewFileSpec()
{
    if (!s_previewFileSpec.IsValid())
    {
        UT_String const folder = GetPlaybackFolder();
        if (!folder.empty())
        {
            s_previewFileSpec = PL_FileSpec(Join(folder, kPreviewName));
            s_previewFileSpec.Delete();
        }
    }
    return s_previewFileSpec;
}

void MMX_SwfPlaybackDlg::ResetForTesting()
{
    s_previewFileSpec = PL_FileSpec();
}

UT_String MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec const& movie, UT_String const*)
{
    UT_String const folder = GetPlaybackFolder();
    if (folder.empty())
        return UT_String();
    // Deleted as it lies: a link planted under the name is removed, never followed.
    PL_FileSpec const player(Join(folder, kPlayerFolder));
    if (player.Delete() != 0 || PL_FileSpec::CreatePrivateFolder(player) != 0)
        return UT_String();
    PL_FileSpec const resource(RM_CoreResource::RM_GetResourcePath(UT_String(kPlayerFolder)));
    if (!resource.IsValid() || resource.TestAccess(false) != 0 || !resource.IsFolder())
        return UT_String();
    PL_FileSpec::copyDirectoryContent(resource, player, nullptr);
    PL_FileSpec const preview(Join(folder, kPreviewName));
    if (movie.GetFilePath() != preview.GetFilePath())
    {
        preview.Delete();
        movie.Copy(preview);
    }
    UT_String const page = Join(player.GetFilePath(), kPlayerPage);
    qCDebug(lcMultimediaExSrv) << "Launching " << page.ToQString();
    if (PL_FileSpec(page).TestAccess(false) != 0)
        qCWarning(lcMultimediaExSrv) << "HTML player not found.";
    AddPathToTrustedFlash(page);
    return page;
}

UT_String MMX_SwfPlaybackDlg::GetTrustFilePath()
{
    QString name = ProductName().ToQString();
    name.remove('.');
    return UT_String(QDir::homePath() + "/.macromedia/Flash_Player/#Security/FlashPlayerTrust/" + name +
                     ".cfg");
}

void MMX_SwfPlaybackDlg::AddPathToTrustedFlash(UT_String const& path)
{
    QString const file = GetTrustFilePath().ToQString();
    if (!QDir().mkpath(QFileInfo(file).path()))
        return;
    QFile trust(file);
    if (!trust.open(QIODevice::ReadWrite | QIODevice::Text))
        return;
    QString const text = QString::fromUtf8(trust.readAll());
    QStringList const lines = text.split('\n');
    QString added;
    for (QString const& entry : {path.ToQString(), path.ToQString().replace('+', ' ')})
        if (!lines.contains(entry) && !added.split('\n').contains(entry))
            added += "\n" + entry + "\n";
    if (added.isEmpty())
        return;
    trust.seek(trust.size());
    trust.write(added.toUtf8());
}
