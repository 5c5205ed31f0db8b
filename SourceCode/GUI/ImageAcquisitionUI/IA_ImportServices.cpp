#include "IA_ImportServices.h"

#include "BM_BmpVectorizeBase.h"

bool IA_ImportImageFromBuffer(BM_Bitmap const& /*bitmap*/, AS_CellIterator& /*cell*/)
{
    return false;
}

std::unique_ptr<BM_BmpVectorizeBase>
IA_MakeBmpVectorizer(CAnimationSetObj* /*project*/, AS_CellIterator& /*cell*/, BM_Bitmap const& /*bitmap*/)
{
    return nullptr;
}
