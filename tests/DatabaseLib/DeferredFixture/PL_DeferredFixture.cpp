#include "PL_DeferredFixture.h"

extern "C"
{
    int zvs_fixture_digits(int a, int b, int c)
    {
        return a + b * 10 + c * 100;
    }

    char const* zvs_fixture_name(void)
    {
        return "the deferred fixture";
    }

    void zvs_fixture_count(int* counter)
    {
        ++*counter;
    }
}
