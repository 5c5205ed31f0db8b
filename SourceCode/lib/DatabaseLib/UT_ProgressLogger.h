#pragma once
// A process-wide, optional step logger: deep code announces the step it is in
// and polls for cancellation without being handed a progress object. The GUI's
// progress window installs an implementation while it is shown.

#include "UT_String.h"

class UT_ProgressLogger
{
public:
    enum eStepType
    {
        eMainStep = 0,  // the operation as a whole
        eDetailStep = 1 // a detail under the main step
    };

    virtual ~UT_ProgressLogger();

    // Deletes the current implementation and takes ownership of impl (possibly null).
    static void SetImpl(UT_ProgressLogger* impl);
    // Forwards to the implementation; nothing without one.
    static void LogStep(eStepType type, UT_String const& text);
    // Refreshes the display and tells whether the user cancelled; false without an implementation.
    static bool Canceled();

    virtual void ProcessLogStep(eStepType type, UT_String const& text) = 0;
    virtual bool ProcessIsCanceled() = 0;
    virtual void ProcessUpdate() = 0;

private:
    static UT_ProgressLogger* _impl;
};
