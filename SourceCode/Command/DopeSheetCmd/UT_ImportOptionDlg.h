#pragma once
// The dialog that asks the user how dropped images and layered files are imported. The drop adapters hold
// it by this interface; the window layer implements it.

#include <functional>
#include <memory>

class UT_ImportOptionDlg
{
public:
    // Makes the program's dialog for one drop. The application installs it by an explicit call at start-up;
    // until then drops ask nothing and keep the defaults (images at 100 %, layered files merged).
    using Maker = std::function<std::unique_ptr<UT_ImportOptionDlg>()>;
    static void SetMaker(Maker maker) { MakerSlot() = std::move(maker); }
    // A new dialog, or null while no maker is installed.
    static std::unique_ptr<UT_ImportOptionDlg> Make() { return MakerSlot() ? MakerSlot()() : nullptr; }

    // Option groups to show, combined.
    enum OptionGroups : int
    {
        eMovieOptions = 1,
        eIllustratorOptions = 2,
        eLayeredOptions = 4,
        eImageOptions = 8
    };

    virtual ~UT_ImportOptionDlg() = default;
    // Shows the dialog; false when the user cancelled.
    virtual bool ExecOverriden() = 0;
    virtual void SetEnabled(int groups) = 0;
    virtual int GetEnabled() = 0;
    // The check states the user chose, by group bit.
    virtual int GetChecked() = 0;
    // The opacity of movie frames in percent (100: as the movie has it).
    virtual float GetAlphaScale() = 0;
    virtual bool GetIllustratorLayerPreserve() = 0;
    virtual bool GetPsdLayerPreserve() = 0;
    virtual bool GetIfImageScaled() = 0;
    virtual float GetImageScaleFactor() = 0;

private:
    static Maker& MakerSlot()
    {
        static Maker maker;
        return maker;
    }
};
