#include "PL_DeferredLibrary.h"

#include "DatabaseLibLogging.h"

#include <dlfcn.h>

void PL_DeferredLibrary::Load()
{
    // Local: the library's names stay out of the way of every later library's, as a plug-in's do. Its own
    // libraries come with it, each by its own shared-object name.
    m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        char const* const reason = ::dlerror();
        qCWarning(lcDatabaseLib, "PL_DeferredLibrary: %s could not be loaded: %s", m_soname,
                  reason ? reason : "no reason given");
        return;
    }
    m_loaded.store(true, std::memory_order_release);
}

void* PL_DeferredLibrary::Symbol(char const* name)
{
    std::call_once(m_once, [this] { Load(); });
    if (!m_handle)
        return nullptr;
    void* const address = ::dlsym(m_handle, name);
    if (!address)
        qCWarning(lcDatabaseLib, "PL_DeferredLibrary: %s has no function %s", m_soname, name);
    return address;
}
