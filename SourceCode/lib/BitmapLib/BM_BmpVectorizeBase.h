#pragma once
// The base of the bitmap vectoriser: the bitmaps to turn into vector drawings and the settings of a run,
// and the wrapping of one run into one undoable step. It knows bitmaps only; the scene model's
// AS_BmpVectorizer adds the project, the cells and the drawings, and the import services derive the
// vectoriser itself from that.

#include "UT_String.h"

#include <map>
#include <vector>

class BM_Bitmap;
class UT_ComplexCommand;
class UT_Progress;
class UT_UndoRedoManager;

class BM_BmpVectorizeBase
{
public:
    enum eVectorizationType
    {
        // Dark parts become shapes filled with black.
        eBlackAndWhite = 0,
        // The image's opaque part becomes shapes filled with the image.
        eWithTexture = 1
    };

    // One bitmap to vectorise.
    struct BitmapEntry
    {
        BM_Bitmap* bitmap = nullptr;
        // The identifier of the bitmap drawing it came from, -1 for none.
        long drawingId = -1;
        // The cells it is exposed on.
        unsigned int cells = 1;
        // Whether the list deletes the bitmap.
        bool owned = false;
    };

    // undo is the project's undo manager, which VectorizeBmp records into (may be null: nothing is recorded
    // then).
    explicit BM_BmpVectorizeBase(UT_UndoRedoManager* undo);
    BM_BmpVectorizeBase(BM_BmpVectorizeBase const&) = delete;
    BM_BmpVectorizeBase& operator=(BM_BmpVectorizeBase const&) = delete;

    // Virtual operations in this order.
    // The run over the bitmap list: the command that undoes it, or null when nothing was made.
    virtual UT_ComplexCommand* VectorizeBmpCommand(UT_Progress* progress, bool intoPageElement,
                                                   bool withUpdate) = 0;
    virtual ~BM_BmpVectorizeBase();

    // Runs VectorizeBmpCommand(progress, intoPageElement, true) as one undoable step: opens an undo mark
    // unless one is open, records a command under the undo label and closes the mark, or cancels the mark
    // when there is none. True when a command was recorded.
    bool VectorizeBmp(UT_Progress* progress, bool intoPageElement);

    // The current bitmap: a copy of the given one (null clears it).
    void Init(BM_Bitmap const* bitmap);
    BM_Bitmap const* GetBitmap() const { return m_bitmap; }
    bool HasBitmap() const { return m_bitmap != nullptr; }

    // The bitmap list; adding sets the ready flag.
    void AddBitmap(BitmapEntry const& entry);
    void ClearBitmapList();
    std::vector<BitmapEntry> const& GetBitmapList() const { return m_bitmaps; }
    bool IsReady() const { return m_ready; }

    // Source drawing identifier -> identifier of the drawing that received its vectorisation (-1 while none).
    std::map<long, long>& GetDrawingIdMap() { return m_drawingIds; }
    // Frame -> frames to skip there.
    std::map<int, int>& GetFrameSkipMap() { return m_frameSkips; }

    unsigned int GetFilterFlags() const { return m_filterFlags; }
    void SetFilterFlags(unsigned int flags) { m_filterFlags = flags; }
    unsigned char GetThreshold() const { return m_threshold; }
    void SetThreshold(unsigned char threshold) { m_threshold = threshold; }
    eVectorizationType GetType() const { return m_type; }
    void SetType(eVectorizationType type) { m_type = type; }
    unsigned char GetNoAlpha() const { return m_noAlpha; }
    void SetNoAlpha(unsigned char noAlpha) { m_noAlpha = noAlpha; }
    UT_String const& GetUndoLabel() const { return m_undoLabel; }

    // The threshold a run uses by default.
    static constexpr unsigned char kDefaultThreshold = 127;

private:
    BM_Bitmap* m_bitmap = nullptr;
    std::vector<BitmapEntry> m_bitmaps;
    std::map<long, long> m_drawingIds;
    std::map<int, int> m_frameSkips;
    UT_UndoRedoManager* m_undo;
    unsigned int m_filterFlags = 0;
    unsigned char m_threshold = kDefaultThreshold;
    eVectorizationType m_type = eBlackAndWhite;
    unsigned char m_noAlpha = 0;
    UT_String m_undoLabel;
    bool m_ready = false;
};
