#include "PL_Dll.h"

#include "RM_CoreResource.h"

#include <QFile>

#include <string>

#include <dlfcn.h>

char const* const kDllSuffix = ".so";

namespace
{

// Our own refusals, reported like the loader's: once, then cleared.
thread_local std::string t_error;
thread_local bool t_errorPending = false;

void SetError(std::string text)
{
    t_error = std::move(text);
    t_errorPending = true;
}

} // namespace

QString oswUtil::getDynamicLibPath(QString const& name)
{
    QString const folder = RM_CoreResource::RM_GetPrivateFrameworksPath().ToQString();
    if (folder.isEmpty())
        return QString();
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString DllBuildFrameworkName(char const* name)
{
    return oswUtil::getDynamicLibPath(QString::fromUtf8(name ? name : "dummy"));
}

void* DllOpen(QString path)
{
    path += QString::fromLatin1(kDllSuffix);
    if (!path.startsWith(QLatin1Char('/')))
    {
        SetError("refused to load \"" + path.toStdString() + "\": not an absolute path");
        return nullptr;
    }
    // The file system's own encoding, so that any installed path loads.
    QByteArray const system = QFile::encodeName(path);
    t_errorPending = false; // from here on the loader's own report is the latest
    return ::dlopen(system.constData(), RTLD_NOW | RTLD_LOCAL);
}

void* DllSymbol(void* handle, char const* name)
{
    // A null handle would mean "search every loaded library" to the loader.
    if (!handle || !name)
    {
        SetError("no library or no symbol name");
        return nullptr;
    }
    t_errorPending = false;
    return ::dlsym(handle, name);
}

int DllClose(void* handle)
{
    if (!handle)
    {
        SetError("no library to close");
        return -1;
    }
    t_errorPending = false;
    return ::dlclose(handle);
}

char const* DllError()
{
    if (t_errorPending)
    {
        t_errorPending = false;
        return t_error.c_str();
    }
    return ::dlerror();
}
