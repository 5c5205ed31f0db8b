#include "SmPtr.h"

// Out of line: deleting inside inlined template code makes the compiler's
// use-after-free analysis flag every later use of the block by other holders.
void SmPtrBlock::Release(SmPtrBlock* block, bool owningReference)
{
    if (owningReference && --block->owning == 0)
    {
        void* object = block->object;
        block->object = nullptr;
        block->destroy(object);
    }
    if (--block->total == 0)
        delete block;
}
