#pragma once
// The progress sink of a lip-sync run (the progress window implements it).

class SE_SoundConverterProgressIntrf
{
public:
    virtual ~SE_SoundConverterProgressIntrf() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetBuffNumber(int count) = 0;
    virtual void SetMax(int max) = 0;
    // false when the user cancelled.
    virtual bool StepTo(int position) = 0;
};
