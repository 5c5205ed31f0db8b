#pragma once
// A scope object placed around calls into a platform's object runtime that
// collects temporaries until the scope ends. Our toolkit needs no such pool,
// so the scope does nothing; callers keep it for the places that expect it.

class AutoReleasePool
{
public:
    AutoReleasePool() = default;
    AutoReleasePool(AutoReleasePool const&) = delete;
    AutoReleasePool& operator=(AutoReleasePool const&) = delete;
    ~AutoReleasePool() = default;
};
