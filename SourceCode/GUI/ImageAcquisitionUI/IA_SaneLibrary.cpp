// SANE, on which the scanning client's data source manager lists and drives scanners: loaded when the
// capture window first asks for scanners, not with the program (PL_DeferredLibrary), so that a session that
// never scans does not keep it and the libraries it brings in. Without the library a function answers as
// SANE does when it refuses: SANE_STATUS_UNSUPPORTED, no device, no option. A function the manager starts to
// call joins the list, or the program does not link.
#include "PL_DeferredLibrary.h"

#include <type_traits>

// Hidden: these definitions stand in for SANE's own in the program only, never in the scanner plug-in, which
// links SANE itself.
#pragma GCC visibility push(hidden)
#include <sane/sane.h>

namespace
{
constinit PL_DeferredLibrary g_sane(ZVS_SONAME_LIBSANE);

template <class R> R Refused()
{
    if constexpr (std::is_same_v<R, SANE_Status>)
        return SANE_STATUS_UNSUPPORTED;
    else if constexpr (!std::is_void_v<R>)
        return R{};
}
} // namespace

PL_DEFERRED_FUNCTION(g_sane, Refused, sane_cancel, 1)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_close, 1)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_control_option, 5)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_get_devices, 2)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_get_option_descriptor, 2)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_get_parameters, 2)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_init, 2)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_open, 2)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_read, 4)
PL_DEFERRED_FUNCTION(g_sane, Refused, sane_start, 1)

#pragma GCC visibility pop
