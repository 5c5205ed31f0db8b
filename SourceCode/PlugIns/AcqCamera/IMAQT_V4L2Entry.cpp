// The plug-in's cameras are Video4Linux2's.
#include "IMAQT_V4L2Source.h"

std::unique_ptr<IMAQT_FrameSource> IMAQT_MakeFrameSource()
{
    return std::make_unique<IMAQT_V4L2Source>();
}
