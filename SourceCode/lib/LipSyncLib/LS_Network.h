#pragma once
// The recognition network built from the grammar language, and the bigram that scores one model following
// another.

#include <cstdint>

class LipSyncConfigAdaptor;

namespace LipSyncEngine
{

struct _NameCell;
struct _Node;
class Matrix;

struct LinkSet
{
    std::int32_t nUse;
    short nLinks;
    short maxLinks;
    _Node** links; // numbered from 1
    LinkSet* next;
};

struct _Node
{
    _NameCell* name;    // null for an empty node
    _NameCell* outName; // the label reported; null reports nothing
    LinkSet* succ;
    LinkSet* pred;
    _Node* chain;
    void* user; // the decoder's model instance
};

struct Network
{
    _Node* enterNode = nullptr;
    _Node* exitNode = nullptr;
    _Node* chain = nullptr;
};

Network ParseNetwork(char const* name, LipSyncConfigAdaptor& adaptor);
_Node* CreateNode(_NameCell* name);
LinkSet* CreateLinkSet(int capacity);
void JoinNodes(_Node* from, _Node* to);
int CountNodes(Network const& net);

// The bigram (natural logs, rows and columns numbered from 1 by the labels' bigram index).
extern Matrix* bigram;
void LoadBigram(char const* name, LipSyncConfigAdaptor& adaptor);
// Gives every model-carrying node of the network the bigram index of its (stripped) output label.
void SetBigramIndex(Network const& net, char const* name);

} // namespace LipSyncEngine
