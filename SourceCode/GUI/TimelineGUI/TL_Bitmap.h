#pragma once
// Icons of the timeline: counted handles over shared platform bitmaps. The Qt back end loads each predefined
// image from the resource folder once and shares it for the rest of the run.

#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <QPixmap>

class QBitmap;

class TL_BitmapImplementation : public UT_ShareBase
{
public:
    // The ids of the predefined images.
    enum Predefined : int
    {
        eImageElement = 0,
        eAnimImageElement = 2,
        ePegElement = 3,
        eSkeletonElement = 4,
        eBoneElement = 5,
        eBoneGroupElement = 6,
        eSkinGroupElement = 7,
        eEffectGroupElement = 8,
        eCameraElement = 10,
        eEye = 12,
        eMagnifier = 14,
        eSeparateView = 16,
        eEyeRight = 18,
        eSoundElement = 20,
        eCellAnnotation = 22,
        eAnimVectorElement = 26,
        eVectorNoteElement = 27,
        eMediaElement = 28,
        eRadioDown = 30,
        eRadioUp = 32,
        eAdd = 34,
        eDelete = 36,
        eAddPeg = 38,
        eRadioSemiDown = 40,
        eContext = 42,
        eSoloOff = 44,
        eSoloOn = 46,
        eScene = 48,
        eSoloOffDisabled = 50,
        eDeleteDisabled = 51,
        eEffectElement = 53,
        eAddEffect = 56,
        eAddPegReparent = 58,
        eAddDrawing = 60
    };

    ~TL_BitmapImplementation() override;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

class TL_Bitmap
{
public:
    TL_Bitmap() = default;
    explicit TL_Bitmap(TL_BitmapImplementation* implementation) : m_implementation(implementation) {}
    TL_Bitmap(TL_Bitmap const&) = default;
    TL_Bitmap& operator=(TL_Bitmap const&) = default;
    virtual ~TL_Bitmap();

    virtual TL_BitmapImplementation* GetImplementation() const { return m_implementation.get(); }
    virtual void SetImplementation(TL_BitmapImplementation* implementation)
    {
        m_implementation = implementation;
    }
    int GetWidth() const;
    int GetHeight() const;

private:
    UT_SharedPtr<TL_BitmapImplementation> m_implementation;
};

class TL_BitmapQT : public TL_BitmapImplementation
{
public:
    explicit TL_BitmapQT(Predefined id);
    int GetWidth() const override;
    int GetHeight() const override;
    // Shares the cached pixels.
    QPixmap GetPixmap() const;
    Predefined GetId() const { return m_id; }
    // A one-bit mask read from the resource folder.
    static QBitmap LoadMask(UT_String const& name);
    // The image file of a predefined id; null for an id without an image.
    static char const* GetImageName(Predefined id);

private:
    Predefined m_id;
};
