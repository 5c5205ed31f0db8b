#pragma once
// The dialog that asks the user how dropped images and layered files are imported. The drop adapters hold
// it by this interface; the window layer implements it.

class UT_ImportOptionDlg
{
public:
    // Option groups to show, combined.
    enum OptionGroups : int
    {
        eIllustratorOptions = 2,
        eLayeredOptions = 4,
        eImageOptions = 8
    };

    virtual ~UT_ImportOptionDlg() = default;
    // Shows the dialog; false when the user cancelled.
    virtual bool ExecOverriden() = 0;
    virtual void SetEnabled(int groups) = 0;
    // The image scale in percent.
    virtual float GetAlphaScale() = 0;
    virtual bool GetIllustratorLayerPreserve() = 0;
    virtual bool GetPsdLayerPreserve() = 0;
    virtual bool GetIfImageScaled() = 0;
};
