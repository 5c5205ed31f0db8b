#include "ZVSMain.h"

int main(int argc, char** argv)
{
    return ZVSMain(argc, argv, {}, ZVSEnding::EndTheProcessOnceSaved);
}
