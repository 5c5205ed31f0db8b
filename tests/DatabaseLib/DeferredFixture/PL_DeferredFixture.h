#pragma once
// A small shared library that PL_DeferredLibraryTest loads on first use, as the program loads its sound and
// movie libraries: C functions of several kinds of answer and numbers of parameters.

extern "C"
{
    // a + b * 10 + c * 100, so that parameters passed in another order show.
    int zvs_fixture_digits(int a, int b, int c);
    // The library's own text.
    char const* zvs_fixture_name(void);
    // Adds one to *counter.
    void zvs_fixture_count(int* counter);
    // Declared here but defined by no library: what a library without the function answers.
    int zvs_fixture_missing(int value);
    // Declared here for a library that does not exist.
    char const* zvs_fixture_elsewhere(void);
}
