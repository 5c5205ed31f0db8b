#include "LipSyncConfigAdaptor.h"

#include <cstring>
#include <string>

namespace
{
struct Entry
{
    char const* name;
    unsigned char const* bytes;
    std::size_t size;
};

Entry const kEntries[] = {
    {"reclist", LipSyncData::fileRecList, sizeof LipSyncData::fileRecList},
    {"bigram", LipSyncData::fileBigram, sizeof LipSyncData::fileBigram},
    {"network", LipSyncData::fileNetwork, sizeof LipSyncData::fileNetwork},
    {"A", LipSyncData::fileA, sizeof LipSyncData::fileA},
    {"B", LipSyncData::fileB, sizeof LipSyncData::fileB},
    {"C", LipSyncData::fileC, sizeof LipSyncData::fileC},
    {"D", LipSyncData::fileD, sizeof LipSyncData::fileD},
    {"E", LipSyncData::fileE, sizeof LipSyncData::fileE},
    {"F", LipSyncData::fileF, sizeof LipSyncData::fileF},
    {"G", LipSyncData::fileG, sizeof LipSyncData::fileG},
    {"X", LipSyncData::fileX, sizeof LipSyncData::fileX},
};
} // namespace

void LipSyncConfigAdaptor::get_stream(char const* name, std::istringstream& stream)
{
    for (Entry const& entry : kEntries)
    {
        if (std::strcmp(name, entry.name) == 0)
        {
            stream.str(std::string(reinterpret_cast<char const*>(entry.bytes), entry.size));
            stream.clear();
            return;
        }
    }
}
