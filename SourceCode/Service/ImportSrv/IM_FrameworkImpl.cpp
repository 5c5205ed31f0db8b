#include "IM_FrameworkImpl.h"

#include "CAnimationSetObj.h"
#include "IM_MessageHandlerImpl.h"
#include "IM_PaletteManagerImpl.h"
#include "PL_FileSpec.h"
#include "PSD_DrawingImporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>

namespace
{

// Whether group or others may change the entry: such a plug-in, or a folder holding one, is not trusted.
bool WritableByOthers(QString const& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool IsInside(QString const& path, QString const& folder)
{
    return path.startsWith(folder + QLatin1Char('/')) &&
           path.indexOf(QLatin1Char('/'), folder.size() + 1) < 0;
}

void AddFormats(IM_FrameworkImpl::FormatMap& formats, char const* description, int count,
                char const* (*extension)(void*, int), void* importer)
{
    std::set<std::string>& entry = formats[description ? description : ""];
    for (int i = 0; i < count; ++i)
        if (char const* text = extension(importer, i))
            entry.insert(text);
}

} // namespace

IM_FrameworkImpl::IM_FrameworkImpl(IM_PaletteManagerImpl* paletteManager,
                                   IM_MessageHandlerImpl* messageHandler)
    : m_paletteManager(paletteManager), m_messageHandler(messageHandler)
{
}

IM_FrameworkImpl::~IM_FrameworkImpl()
{
    // The plug-ins' code stays mapped: importers they registered may still be referred to while the process
    // ends. Only our references go.
    m_modules.clear();
    m_drawingImporters.clear();
    m_movieImporters.clear();
    m_bitmapImporters.clear();
}

IM_FrameworkImpl* IM_FrameworkImpl::GetInstance()
{
    static std::once_flag once;
    static IM_FrameworkImpl* framework = nullptr;
    std::call_once(once,
                   []
                   {
                       // Made in this order and destroyed at exit in the reverse order.
                       static IM_PaletteManagerImpl palettes;
                       static IM_MessageHandlerImpl messages;
                       static IM_FrameworkImpl instance(&palettes, &messages);
                       framework = &instance;
                   });
    framework->ScanPlugins();
    return framework;
}

QString IM_FrameworkImpl::PlugInFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/PlugIns");
}

void* IM_FrameworkImpl::LoadModule(PL_FileSpec const& module)
{
    QString const path = module.GetFilePath().ToQString();
    if (!path.startsWith(QLatin1Char('/')))
        return nullptr;
    // A path with a slash is never searched for; every symbol is resolved now, so a plug-in that lacks one
    // fails here instead of at a later call.
    return ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

void* IM_FrameworkImpl::GetModuleFunction(void* module, char const* name)
{
    if (!module || !name)
        return nullptr;
    return ::dlsym(module, name);
}

void IM_FrameworkImpl::ScanPlugins()
{
    ScanPlugins(PlugInFolder());
}

void IM_FrameworkImpl::ScanPlugins(QString const& folder)
{
    if (m_scanned)
        return;
    // Set first: a plug-in that asks for the framework from its entry point starts no second scan.
    m_scanned = true;
    QFileInfo const folderInfo(folder);
    if (!folderInfo.isDir())
        return;
    QString const realFolder = folderInfo.canonicalFilePath();
    if (realFolder.isEmpty() || WritableByOthers(realFolder))
        return;
    QDir const dir(realFolder);
    for (QString const& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
    {
        QFileInfo const entry(dir.filePath(name));
        if (entry.suffix().compare(QStringLiteral("so"), Qt::CaseInsensitive) != 0)
            continue;
        QString const real = entry.canonicalFilePath();
        if (real.isEmpty() || !IsInside(real, realFolder) || !QFileInfo(real).isFile() ||
            WritableByOthers(real))
            continue;
        void* module = LoadModule(PL_FileSpec(UT_String(real)));
        if (!module)
            continue;
        auto entryPoint =
            reinterpret_cast<SDK_ImporterInitFunction>(GetModuleFunction(module, "SDKImporterInit"));
        if (!entryPoint)
        {
            ::dlclose(module);
            continue;
        }
        m_modules.insert(module);
        entryPoint(this);
    }
}

SDK_DrawingImporter* IM_FrameworkImpl::GetDrawingImporterFor(PL_FileSpec const& file) const
{
    QString const path = file.GetFilePath().ToQString();
    int const dot = path.lastIndexOf(QLatin1Char('.'));
    int const slash = path.lastIndexOf(QLatin1Char('/'));
    // A name without a dot has the empty extension.
    QString const extension = dot > slash ? path.mid(dot + 1) : QString();
    for (SDK_DrawingImporter* importer : m_drawingImporters)
    {
        int const count = importer->GetNumFileExtensions();
        for (int i = 0; i < count; ++i)
            if (char const* text = importer->GetExtension(i))
                if (QString::fromLocal8Bit(text).compare(extension, Qt::CaseInsensitive) == 0)
                    return importer;
    }
    return nullptr;
}

UT_UndoRedoManager* IM_FrameworkImpl::GetUndoRedoManager() const
{
    return m_project ? m_project->GetUndoRedoManager() : nullptr;
}

CM_PaletteList* IM_FrameworkImpl::GetPaletteList() const
{
    return m_project ? m_project->GetCurrentPaletteList() : nullptr;
}

void IM_FrameworkImpl::RegisterDrawingImporter(SDK_DrawingImporter* importer)
{
    if (importer)
        m_drawingImporters.insert(importer);
}

void IM_FrameworkImpl::UnregisterDrawingImporter(SDK_DrawingImporter* importer)
{
    m_drawingImporters.erase(importer);
}

void IM_FrameworkImpl::RegisterMovieImporter(SDK_MovieImporter* importer)
{
    if (importer)
        m_movieImporters.insert(importer);
}

void IM_FrameworkImpl::UnregisterMovieImporter(SDK_MovieImporter* importer)
{
    m_movieImporters.erase(importer);
}

void IM_FrameworkImpl::RegisterBitmapImporter(SDK_BitmapImporter* importer)
{
    if (importer)
        m_bitmapImporters.insert(importer);
}

void IM_FrameworkImpl::UnregisterBitmapImporter(SDK_BitmapImporter* importer)
{
    m_bitmapImporters.erase(importer);
}

SDK_MessageHandler* IM_FrameworkImpl::GetMessageHandler()
{
    return m_messageHandler;
}

SDK_PaletteManager* IM_FrameworkImpl::GetPaletteManager()
{
    return m_paletteManager;
}

void IM_FrameworkImpl::DrawingImportersDialogFilter(UT_String& filter) const
{
    QString text = QStringLiteral("All Supported Types (");
    for (SDK_DrawingImporter* importer : m_drawingImporters)
        for (int i = 0; i < importer->GetNumFileExtensions(); ++i)
            if (char const* extension = importer->GetExtension(i);
                extension && std::strcmp(extension, "ai") != 0)
                text += QStringLiteral("*.") + QString::fromLocal8Bit(extension) + QLatin1Char(' ');
    text += QStringLiteral("*.ai);;Illustrator Files (*.ai);;");
    for (SDK_DrawingImporter* importer : m_drawingImporters)
    {
        char const* description = importer->GetFileDescription();
        text += QString::fromLocal8Bit(description ? description : "") + QLatin1Char('(');
        for (int i = 0; i < importer->GetNumFileExtensions(); ++i)
        {
            if (i > 0)
                text += QLatin1Char(' ');
            char const* extension = importer->GetExtension(i);
            text += QStringLiteral("*.") + QString::fromLocal8Bit(extension ? extension : "");
        }
        text += QStringLiteral(");;");
    }
    text += QStringLiteral("All Files (*)");
    filter = UT_String(text);
}

bool IM_FrameworkImpl::DrawingImportersFormats(FormatMap& formats) const
{
    formats.clear();
    for (SDK_DrawingImporter* importer : m_drawingImporters)
        AddFormats(
            formats, importer->GetFileDescription(), importer->GetNumFileExtensions(),
            [](void* self, int i) { return static_cast<SDK_DrawingImporter*>(self)->GetExtension(i); },
            importer);
    return true;
}

bool IM_FrameworkImpl::BitmapImportersFormats(FormatMap& formats) const
{
    formats.clear();
    auto const extensionOf = [](void* self, int i)
    { return static_cast<SDK_BitmapImporter*>(self)->GetExtension(i); };
    for (SDK_BitmapImporter* importer : m_bitmapImporters)
        AddFormats(formats, importer->GetFileDescription(), importer->GetNumFileExtensions(), extensionOf,
                   static_cast<SDK_BitmapImporter*>(importer));
    PSD_DrawingImporter builtIn(0);
    AddFormats(formats, builtIn.GetFileDescription(), builtIn.GetNumFileExtensions(), extensionOf,
               static_cast<SDK_BitmapImporter*>(&builtIn));
    return true;
}

void IM_FrameworkImpl::GetAllDrawingImportersDialogFilter(UT_String& filter)
{
    GetInstance()->DrawingImportersDialogFilter(filter);
}

bool IM_FrameworkImpl::GetAllDrawingImportersDialogFilter(FormatMap& formats)
{
    return GetInstance()->DrawingImportersFormats(formats);
}

bool IM_FrameworkImpl::GetAllBitmapImportersDialogFilter(FormatMap& formats)
{
    return GetInstance()->BitmapImportersFormats(formats);
}

bool IM_MakeFileSpec(UT_String const& path, SDK_FileSpec& spec)
{
    constexpr std::size_t units = sizeof(SDK_FileSpec) / sizeof(char16_t);
    std::size_t const length = path.size() < units - 1 ? path.size() : units - 1;
    for (std::size_t i = 0; i < length; ++i)
        spec[i] = static_cast<char16_t>(path[i]);
    spec[length] = 0;
    return path.size() < units;
}
