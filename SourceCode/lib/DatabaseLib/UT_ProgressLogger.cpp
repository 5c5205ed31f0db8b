#include "UT_ProgressLogger.h"

UT_ProgressLogger* UT_ProgressLogger::_impl = nullptr;

UT_ProgressLogger::~UT_ProgressLogger() = default;

void UT_ProgressLogger::SetImpl(UT_ProgressLogger* impl)
{
    // Installing the current one again must not delete it under its owner.
    if (impl == _impl)
        return;
    UT_ProgressLogger* const old = _impl;
    _impl = impl;
    delete old;
}

void UT_ProgressLogger::LogStep(eStepType type, UT_String const& text)
{
    if (_impl)
        _impl->ProcessLogStep(type, text);
}

bool UT_ProgressLogger::Canceled()
{
    if (!_impl)
        return false;
    _impl->ProcessUpdate();
    return _impl->ProcessIsCanceled();
}
