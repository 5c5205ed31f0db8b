#pragma once
// Viterbi token passing through the model instances of the network, with word-end records traced back at
// the last frame into timed segments.

#include "LipSincer.h"

#include <vector>

class LipSyncConfigAdaptor;
class SE_SoundConverterProgressIntrf;

namespace LipSyncEngine
{

struct DataFile;
struct HMMList;
struct Network;

void InitDecoder(LipSyncConfigAdaptor& adaptor);
void Initialise(char const* hmmList, char const* network, char const* bigramName,
                LipSyncConfigAdaptor& adaptor);
int MatchData(DataFile* data, std::vector<LipSincer::OneMouth_t>& mouths,
              SE_SoundConverterProgressIntrf* progress);
void DisposePLR();

// The decoder's model list and network (after set-up).
HMMList& DecoderModels();
Network& DecoderNetwork();
// Word-end records in use (after the last collection) and their peak.
int LivePLRs();

} // namespace LipSyncEngine
