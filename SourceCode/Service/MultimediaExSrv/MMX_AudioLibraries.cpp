// PortAudio, which plays and records sound, and libsndfile, which writes the recordings: loaded when a sound
// is first played or recorded, not with the program (PL_DeferredLibrary), so that a session that plays none
// does not keep them and the sound servers' libraries they bring in. Without a library a function answers as
// the library does when it refuses: PortAudio's internal error, no device and a text that says why;
// libsndfile's no file and nothing written. A function the services start to call joins the list, or the
// program does not link.
#include "PL_DeferredLibrary.h"

#include <type_traits>

// Hidden: these definitions stand in for the libraries' own in the program only.
#pragma GCC visibility push(hidden)
#include <portaudio.h>
#include <sndfile.h>

namespace
{
constinit PL_DeferredLibrary g_portaudio(ZVS_SONAME_LIBPORTAUDIO);
constinit PL_DeferredLibrary g_sndfile(ZVS_SONAME_LIBSNDFILE);

// PortAudio's status codes and libsndfile's are ints; every other answer is a handle, a count or nothing.
template <class R> R Refused()
{
    if constexpr (std::is_same_v<R, int>)
        return paInternalError;
    else if constexpr (!std::is_void_v<R>)
        return R{};
}

template <class R> R NoDevice()
{
    return paNoDevice;
}

// Pa_GetErrorText's answer, so that a failure the services report still says why.
template <class R> R Unloaded()
{
    return "the sound library PortAudio could not be loaded";
}
} // namespace

// portaudio
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_CloseStream, 1)
PL_DEFERRED_FUNCTION(g_portaudio, NoDevice, Pa_GetDefaultInputDevice, 0)
PL_DEFERRED_FUNCTION(g_portaudio, NoDevice, Pa_GetDefaultOutputDevice, 0)
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_GetDeviceInfo, 1)
PL_DEFERRED_FUNCTION(g_portaudio, Unloaded, Pa_GetErrorText, 1)
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_Initialize, 0)
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_OpenDefaultStream, 8)
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_OpenStream, 8)
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_StartStream, 1)
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_StopStream, 1)
PL_DEFERRED_FUNCTION(g_portaudio, Refused, Pa_Terminate, 0)
// sndfile
PL_DEFERRED_FUNCTION(g_sndfile, Refused, sf_close, 1)
PL_DEFERRED_FUNCTION(g_sndfile, Refused, sf_open_fd, 4)
PL_DEFERRED_FUNCTION(g_sndfile, Refused, sf_write_short, 3)

#pragma GCC visibility pop
