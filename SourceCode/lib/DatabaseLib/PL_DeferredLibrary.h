#pragma once
// A system library the program is built against but loads only when it first calls into it. The sound and
// movie libraries are the case: with the libraries they bring in themselves they keep about 18 MB of the
// process resident from its start, in every session, also in one that never plays a sound.
//
// The library that calls one defines, in one source file of its own, each C function it calls with
// PL_DEFERRED_FUNCTION. That definition takes the place of the system library's in the program: on its first
// call it loads the library and finds the library's own function, which it calls from then on; where the
// library cannot be loaded it answers as the library answers a call it refuses. Every other file calls the
// functions as the library's headers declare them. The definitions are for the program alone: their file
// gives them hidden visibility, so that they never stand in for the library's functions in the library's own
// calls, nor in a plug-in that links the library itself.
//
// The library is loaded by its shared-object name (say "libavcodec.so.59"), which the dynamic loader looks
// for as it looks for the libraries the program is linked with; it is never unloaded.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <tuple>

class PL_DeferredLibrary
{
public:
    // soname: the library's shared-object name, a string that lives as long as the program (a literal).
    explicit constexpr PL_DeferredLibrary(char const* soname) : m_soname(soname) {}
    PL_DeferredLibrary(PL_DeferredLibrary const&) = delete;
    PL_DeferredLibrary& operator=(PL_DeferredLibrary const&) = delete;

    // The address of the library's function of that name, the library loaded first if it is not yet; null
    // where the library cannot be loaded (reported the first time) or has no such function (reported).
    void* Symbol(char const* name);
    // Whether a call has loaded the library.
    bool IsLoaded() const { return m_loaded.load(std::memory_order_acquire); }
    char const* SharedObjectName() const { return m_soname; }

private:
    void Load();

    char const* const m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    std::atomic<bool> m_loaded{false};
};

// The result and parameter types of a C function type.
template <class F> struct PL_Signature;
template <class R, class... A> struct PL_Signature<R(A...)>
{
    using Result = R;
    template <std::size_t I> using Parameter = std::tuple_element_t<I, std::tuple<A...>>;
    static constexpr std::size_t kArity = sizeof...(A);
};

// Defines the C function `name` of `arity` parameters, declared by its library's header, as the call of the
// same function of `library` (a PL_DeferredLibrary). `refused` is a function template: refused<R>() is what a
// function returning R answers while the library cannot be loaded. The types come from the header's own
// declaration, so that a definition that does not match it does not compile.
#define PL_DEFERRED_FUNCTION(library, refused, name, arity)                                                  \
    extern "C" PL_Signature<decltype(::name)>::Result name(PL_DEFERRED_PARAMETERS_##arity(name))             \
    {                                                                                                        \
        using Function = decltype(&::name);                                                                  \
        static_assert(PL_Signature<decltype(::name)>::kArity == (arity), #name " takes another number of "   \
                                                                               "parameters");                \
        static Function const own = reinterpret_cast<Function>((library).Symbol(#name));                     \
        if (!own)                                                                                            \
            return refused<PL_Signature<decltype(::name)>::Result>();                                        \
        return own(PL_DEFERRED_ARGUMENTS_##arity);                                                           \
    }

#define PL_DEFERRED_PARAMETER(name, i) PL_Signature<decltype(::name)>::Parameter<i> a##i
#define PL_DEFERRED_PARAMETERS_0(name)
#define PL_DEFERRED_PARAMETERS_1(name) PL_DEFERRED_PARAMETER(name, 0)
#define PL_DEFERRED_PARAMETERS_2(name) PL_DEFERRED_PARAMETERS_1(name), PL_DEFERRED_PARAMETER(name, 1)
#define PL_DEFERRED_PARAMETERS_3(name) PL_DEFERRED_PARAMETERS_2(name), PL_DEFERRED_PARAMETER(name, 2)
#define PL_DEFERRED_PARAMETERS_4(name) PL_DEFERRED_PARAMETERS_3(name), PL_DEFERRED_PARAMETER(name, 3)
#define PL_DEFERRED_PARAMETERS_5(name) PL_DEFERRED_PARAMETERS_4(name), PL_DEFERRED_PARAMETER(name, 4)
#define PL_DEFERRED_PARAMETERS_6(name) PL_DEFERRED_PARAMETERS_5(name), PL_DEFERRED_PARAMETER(name, 5)
#define PL_DEFERRED_PARAMETERS_7(name) PL_DEFERRED_PARAMETERS_6(name), PL_DEFERRED_PARAMETER(name, 6)
#define PL_DEFERRED_PARAMETERS_8(name) PL_DEFERRED_PARAMETERS_7(name), PL_DEFERRED_PARAMETER(name, 7)
#define PL_DEFERRED_PARAMETERS_9(name) PL_DEFERRED_PARAMETERS_8(name), PL_DEFERRED_PARAMETER(name, 8)
#define PL_DEFERRED_PARAMETERS_10(name) PL_DEFERRED_PARAMETERS_9(name), PL_DEFERRED_PARAMETER(name, 9)
#define PL_DEFERRED_PARAMETERS_11(name) PL_DEFERRED_PARAMETERS_10(name), PL_DEFERRED_PARAMETER(name, 10)
#define PL_DEFERRED_ARGUMENTS_0
#define PL_DEFERRED_ARGUMENTS_1 a0
#define PL_DEFERRED_ARGUMENTS_2 PL_DEFERRED_ARGUMENTS_1, a1
#define PL_DEFERRED_ARGUMENTS_3 PL_DEFERRED_ARGUMENTS_2, a2
#define PL_DEFERRED_ARGUMENTS_4 PL_DEFERRED_ARGUMENTS_3, a3
#define PL_DEFERRED_ARGUMENTS_5 PL_DEFERRED_ARGUMENTS_4, a4
#define PL_DEFERRED_ARGUMENTS_6 PL_DEFERRED_ARGUMENTS_5, a5
#define PL_DEFERRED_ARGUMENTS_7 PL_DEFERRED_ARGUMENTS_6, a6
#define PL_DEFERRED_ARGUMENTS_8 PL_DEFERRED_ARGUMENTS_7, a7
#define PL_DEFERRED_ARGUMENTS_9 PL_DEFERRED_ARGUMENTS_8, a8
#define PL_DEFERRED_ARGUMENTS_10 PL_DEFERRED_ARGUMENTS_9, a9
#define PL_DEFERRED_ARGUMENTS_11 PL_DEFERRED_ARGUMENTS_10, a10
