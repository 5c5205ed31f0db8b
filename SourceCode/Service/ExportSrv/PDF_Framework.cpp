#include "PDF_Framework.h"

#include "PL_Dll.h"

#include <QString>

void* PDF_Framework::s_library = nullptr;

// The pointers, and the table that binds them in the library's order; every name is required.
#define ZVS_PANDA_FUNCTIONS(X)                                                                               \
    X(panda_setfillcolor)                                                                                    \
    X(panda_setlinecolor)                                                                                    \
    X(panda_setlinestart)                                                                                    \
    X(panda_addlinesegment)                                                                                  \
    X(panda_addcubiccurvesegment)                                                                            \
    X(panda_closeline)                                                                                       \
    X(panda_rectangle)                                                                                       \
    X(panda_endline)                                                                                         \
    X(panda_strokeline)                                                                                      \
    X(panda_fillline)                                                                                        \
    X(panda_setlinewidth)                                                                                    \
    X(panda_setlinecap)                                                                                      \
    X(panda_setlinejoin)                                                                                     \
    X(panda_setlinedash)                                                                                     \
    X(panda_definegradientfill)                                                                              \
    X(panda_fillwithgradient)                                                                                \
    X(panda_newpage)                                                                                         \
    X(panda_close)                                                                                           \
    X(panda_open)                                                                                            \
    X(panda_textbox)                                                                                         \
    X(panda_textboxalign)                                                                                    \
    X(panda_textboxrot)                                                                                      \
    X(panda_textboxrotalign)                                                                                 \
    X(panda_xmalloc)                                                                                         \
    X(panda_xrealloc)                                                                                        \
    X(panda_xfree)                                                                                           \
    X(panda_createfont)                                                                                      \
    X(panda_setfont)                                                                                         \
    X(panda_setfontsize)                                                                                     \
    X(panda_setfontmode)                                                                                     \
    X(panda_setcharacterspacing)                                                                             \
    X(panda_setwordspacing)                                                                                  \
    X(panda_sethorizontalscaling)                                                                            \
    X(panda_setleading)                                                                                      \
    X(panda_imagebox)                                                                                        \
    X(panda_imageboxmemoryfile)                                                                              \
    X(panda_imageboxrawmemoryfile)

#define ZVS_PANDA_DEFINE(name) decltype(&::name) PDF_Framework::name = nullptr;
ZVS_PANDA_FUNCTIONS(ZVS_PANDA_DEFINE)
#undef ZVS_PANDA_DEFINE

namespace
{
template <class Pointer> bool Bind(void* library, char const* name, Pointer& target)
{
    void* const symbol = DllSymbol(library, name);
    if (!symbol)
        return false;
    target = reinterpret_cast<Pointer>(symbol);
    return true;
}
} // namespace

bool PDF_Framework::initFramework(char const* libraryPath)
{
    if (s_library)
        return true;
    // The path as UTF-8: ASCII stays as it is, and a private library folder beyond ASCII still loads.
    s_library = DllOpen(QString::fromUtf8(libraryPath ? libraryPath : ""));
    if (!s_library)
        return false;
#define ZVS_PANDA_BIND(name)                                                                                 \
    if (!Bind(s_library, #name, PDF_Framework::name))                                                        \
    {                                                                                                        \
        DllClose(s_library);                                                                                 \
        s_library = nullptr;                                                                                 \
        return false;                                                                                        \
    }
    ZVS_PANDA_FUNCTIONS(ZVS_PANDA_BIND)
#undef ZVS_PANDA_BIND
    return true;
}

bool PDF_Framework::frameworkIsValid()
{
    return s_library != nullptr;
}

void PDF_Framework::releaseFrameworkForTesting()
{
    if (!s_library)
        return;
    DllClose(s_library);
    s_library = nullptr;
#define ZVS_PANDA_CLEAR(name) PDF_Framework::name = nullptr;
    ZVS_PANDA_FUNCTIONS(ZVS_PANDA_CLEAR)
#undef ZVS_PANDA_CLEAR
}
