#include "LS_Network.h"

#include "LS_Runtime.h"
#include "LipSyncConfigAdaptor.h"
#include "LipSyncLibLogging.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace LipSyncEngine
{

Matrix* bigram = nullptr;

namespace
{

enum Sym
{
    NAMESYM,
    VARSYM,
    LPARSYM,
    RPARSYM,
    LBRACESYM,
    RBRACESYM,
    LANGLESYM,
    RANGLESYM,
    LBRAKSYM,
    RBRAKSYM,
    LTRISYM,
    RTRISYM,
    EQSYM,
    SEMISYM,
    BARSYM,
    PERCENTSYM,
    ENDSYM
};

// Lexer state.
std::vector<std::string> g_lines;
std::size_t g_lineNo = 0;
std::string g_line;
std::size_t g_pos = 0;
int g_ch = 0;
Sym g_sym = ENDSYM;
char g_ident[81];
// Every node the parser made, in creation order.
std::vector<_Node*>* g_made = nullptr;

struct SubNet
{
    _Node* start;
    _Node* end;
    std::vector<_Node*>* nodes;
};

void NextLine()
{
    if (g_lineNo >= g_lines.size())
    {
        g_line.clear();
        g_ch = 0;
        return;
    }
    g_line = g_lines[g_lineNo++];
    if (g_line.size() > 255)
        g_line.resize(255);
    if (!g_line.empty() && static_cast<unsigned char>(g_line.back()) < 32)
        g_line.back() = ' ';
    else
        g_line += ' ';
    g_pos = 0;
}

void GetCh()
{
    if (g_pos >= g_line.size())
    {
        NextLine();
        if (g_line.empty())
        {
            g_ch = 0;
            return;
        }
    }
    g_ch = static_cast<unsigned char>(g_line[g_pos++]);
}

[[noreturn]] void ParseError(int n)
{
    static char const* const messages[] = {"",
                                           "ParseError: Unexpected EOF",
                                           "ParseError: Garbage at end of file",
                                           "ParseError: Factor expected",
                                           "ParseError: variable expected",
                                           "ParseError: = expected",
                                           "ParseError: ; expected",
                                           "ParseError: ) expected",
                                           "ParseError: ] expected",
                                           "ParseError: } expected",
                                           "ParseError: > expected",
                                           "ParseError: >> expected",
                                           "ParseError: External name expected"};
    qCDebug(lcLipSyncLib).noquote() << QString::fromStdString(g_line);
    qCDebug(lcLipSyncLib).noquote() << QString::fromStdString(std::string(g_pos > 0 ? g_pos - 1 : 0, ' ')) +
                                           QStringLiteral("^  *** Error %1").arg(n);
    Error(22, "%s", n >= 1 && n <= 12 ? messages[n] : "ParseError: Unknown error number!!!");
    throw LS_EngineError(22, "parse error"); // not reached
}

bool IsNameEnd(int c)
{
    return c == 0 || std::isspace(c) || std::strchr("{}%()/;<=>[]|", c) != nullptr;
}

void ReadName()
{
    int n = 0;
    do
    {
        if (g_ch == '\\')
            GetCh();
        if (g_ch == 0)
            break;
        if (n < 80)
            g_ident[n++] = static_cast<char>(g_ch);
        GetCh();
    } while (!IsNameEnd(g_ch) || (g_ch == '/' && n == 0));
    g_ident[n] = '\0';
}

void GetSym()
{
    for (;;)
    {
        while (g_ch != 0 && std::isspace(g_ch))
            GetCh();
        if (g_ch == '/' && g_pos < g_line.size() && g_line[g_pos] == '*')
        {
            GetCh();
            GetCh();
            int previous = 0;
            while (g_ch != 0 && !(previous == '*' && g_ch == '/'))
            {
                previous = g_ch;
                GetCh();
            }
            if (g_ch == 0)
                break;
            GetCh();
            continue;
        }
        break;
    }
    switch (g_ch)
    {
    case 0:
        g_sym = ENDSYM;
        return;
    case '$':
        GetCh();
        ReadName();
        g_sym = VARSYM;
        GetLabId(g_ident, true);
        return;
    case '(':
        g_sym = LPARSYM;
        break;
    case ')':
        g_sym = RPARSYM;
        break;
    case '{':
        g_sym = LBRACESYM;
        break;
    case '}':
        g_sym = RBRACESYM;
        break;
    case '[':
        g_sym = LBRAKSYM;
        break;
    case ']':
        g_sym = RBRAKSYM;
        break;
    case '=':
        g_sym = EQSYM;
        break;
    case ';':
        g_sym = SEMISYM;
        break;
    case '|':
        g_sym = BARSYM;
        break;
    case '%':
        g_sym = PERCENTSYM;
        break;
    case '<':
        GetCh();
        if (g_ch == '<')
        {
            g_sym = LTRISYM;
            break;
        }
        g_sym = LANGLESYM;
        return;
    case '>':
        GetCh();
        if (g_ch == '>')
        {
            g_sym = RTRISYM;
            break;
        }
        g_sym = RANGLESYM;
        return;
    default:
        // A '/' not starting a comment begins a name.
        g_ident[0] = static_cast<char>(g_ch);
        {
            int n = 1;
            GetCh();
            while (!IsNameEnd(g_ch))
            {
                if (g_ch == '\\')
                {
                    GetCh();
                    if (g_ch == 0)
                        break;
                }
                if (n < 80)
                    g_ident[n++] = static_cast<char>(g_ch);
                GetCh();
            }
            g_ident[n] = '\0';
            if (g_ident[0] == '\\')
            {
                std::memmove(g_ident, g_ident + 1, std::strlen(g_ident));
            }
        }
        g_sym = NAMESYM;
        GetLabId(g_ident, true);
        return;
    }
    GetCh();
}

struct Ends
{
    _Node* start;
    _Node* end;
};

void AddLink(LinkSet*& set, _Node* node)
{
    if (!set)
        set = CreateLinkSet(10);
    for (int i = 1; i <= set->nLinks; ++i)
        if (set->links[i] == node)
            return;
    if (set->nLinks == set->maxLinks)
    {
        int const capacity = set->maxLinks + 10;
        auto** links = static_cast<_Node**>(LipsyncMemoryManager::calloc(capacity + 1, sizeof(_Node*)));
        if (!links)
            Error(2, "ResizeLinkSet: Cannot allocate link set");
        std::memcpy(links, set->links, sizeof(_Node*) * (set->nLinks + 1));
        LipsyncMemoryManager::free(set->links);
        set->links = links;
        set->maxLinks = static_cast<short>(capacity);
    }
    set->links[++set->nLinks] = node;
}

void RemoveLink(LinkSet* set, _Node* node)
{
    if (!set)
        return;
    for (int i = 1; i <= set->nLinks; ++i)
    {
        if (set->links[i] == node)
        {
            for (int k = i; k < set->nLinks; ++k)
                set->links[k] = set->links[k + 1];
            --set->nLinks;
            return;
        }
    }
}

// Replaces node in the set by the members of others (keeping the set's order, without duplicates).
void ReplaceLink(LinkSet* set, _Node* node, LinkSet const* others)
{
    std::vector<_Node*> result;
    auto add = [&](_Node* n)
    {
        if (n == node)
            return;
        for (_Node* r : result)
            if (r == n)
                return;
        result.push_back(n);
    };
    for (int i = 1; i <= set->nLinks; ++i)
    {
        if (set->links[i] == node)
        {
            if (others)
                for (int k = 1; k <= others->nLinks; ++k)
                    add(others->links[k]);
        }
        else
            add(set->links[i]);
    }
    set->nLinks = 0;
    for (_Node* n : result)
        AddLink(set, n);
}

_Node* NewNode(_NameCell* name)
{
    _Node* node = CreateNode(name);
    g_made->push_back(node);
    return node;
}

Ends PChoice();

Ends CloneSubNet(SubNet const& sub)
{
    std::vector<std::pair<_Node*, _Node*>> map;
    for (_Node* n : *sub.nodes)
    {
        _Node* copy = NewNode(n->name);
        copy->outName = n->outName;
        map.emplace_back(n, copy);
    }
    auto find = [&](_Node* n) -> _Node*
    {
        for (auto& p : map)
            if (p.first == n)
                return p.second;
        return nullptr;
    };
    for (auto& p : map)
    {
        if (p.first->succ)
            for (int i = 1; i <= p.first->succ->nLinks; ++i)
                if (_Node* to = find(p.first->succ->links[i]))
                    JoinNodes(p.second, to);
    }
    return {find(sub.start), find(sub.end)};
}

Ends PFactor()
{
    Ends result{};
    switch (g_sym)
    {
    case NAMESYM:
    {
        _Node* node = NewNode(GetLabId(g_ident, true));
        GetSym();
        if (g_sym == PERCENTSYM)
        {
            GetSym();
            if (g_sym == PERCENTSYM)
                node->outName = nullptr;
            else if (g_sym == NAMESYM)
                node->outName = GetLabId(g_ident, true);
            else
                ParseError(12);
            GetSym();
        }
        return {node, node};
    }
    case VARSYM:
    {
        _NameCell* var = GetLabId(g_ident, true);
        if (!var->subnet)
            Error(23, "PVariable: Variable %s is undefined", var->name);
        result = CloneSubNet(*static_cast<SubNet*>(var->subnet));
        GetSym();
        return result;
    }
    case LPARSYM:
        GetSym();
        result = PChoice();
        if (g_sym != RPARSYM)
            ParseError(g_sym == ENDSYM ? 1 : 7);
        GetSym();
        return result;
    case LBRACESYM:
    {
        GetSym();
        Ends const c = PChoice();
        if (g_sym != RBRACESYM)
            ParseError(g_sym == ENDSYM ? 1 : 9);
        GetSym();
        _Node* node = NewNode(nullptr);
        JoinNodes(node, c.start);
        JoinNodes(c.end, node);
        return {node, node};
    }
    case LANGLESYM:
    case LTRISYM:
    {
        // The context-dependent loop is taken as a plain loop: the built-in grammar never uses it.
        bool const tri = g_sym == LTRISYM;
        GetSym();
        Ends const c = PChoice();
        if (g_sym != (tri ? RTRISYM : RANGLESYM))
            ParseError(g_sym == ENDSYM ? 1 : (tri ? 11 : 10));
        GetSym();
        JoinNodes(c.end, c.start);
        return c;
    }
    case LBRAKSYM:
    {
        GetSym();
        Ends const c = PChoice();
        if (g_sym != RBRAKSYM)
            ParseError(g_sym == ENDSYM ? 1 : 8);
        GetSym();
        _Node* end = NewNode(nullptr);
        JoinNodes(c.start, end);
        JoinNodes(c.end, end);
        return {c.start, end};
    }
    case ENDSYM:
        ParseError(1);
    default:
        ParseError(3);
    }
}

bool StartsFactor()
{
    return g_sym == NAMESYM || g_sym == VARSYM || g_sym == LPARSYM || g_sym == LBRACESYM ||
           g_sym == LANGLESYM || g_sym == LTRISYM || g_sym == LBRAKSYM;
}

Ends PSequence()
{
    Ends seq = PFactor();
    while (StartsFactor())
    {
        Ends const next = PFactor();
        JoinNodes(seq.end, next.start);
        seq.end = next.end;
    }
    return seq;
}

Ends PChoice()
{
    Ends const first = PSequence();
    _Node* start = NewNode(nullptr);
    _Node* end = NewNode(nullptr);
    JoinNodes(start, first.start);
    JoinNodes(first.end, end);
    while (g_sym == BARSYM)
    {
        GetSym();
        Ends const alt = PSequence();
        JoinNodes(start, alt.start);
        JoinNodes(alt.end, end);
    }
    return {start, end};
}

bool IsEmpty(_Node const* n)
{
    return !n->succ || n->succ->nLinks == 0 || !n->pred || n->pred->nLinks == 0;
}

void Unlink(_Node* n)
{
    if (n->succ)
        for (int i = 1; i <= n->succ->nLinks; ++i)
            if (n->succ->links[i] != n)
                RemoveLink(n->succ->links[i]->pred, n);
    if (n->pred)
        for (int i = 1; i <= n->pred->nLinks; ++i)
            if (n->pred->links[i] != n)
                RemoveLink(n->pred->links[i]->succ, n);
}

// Removes dead ends and unnamed nodes, linking each unnamed node's predecessors to its successors.
void RemoveEmptyNodes(std::vector<_Node*>& nodes, _Node* enter, _Node* exit)
{
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            _Node* n = nodes[i];
            if (n == enter || n == exit)
                continue;
            if (IsEmpty(n))
            {
                Unlink(n);
                nodes.erase(nodes.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
            if (!n->name)
            {
                for (int k = 1; k <= n->pred->nLinks; ++k)
                    if (n->pred->links[k] != n)
                        ReplaceLink(n->pred->links[k]->succ, n, n->succ);
                for (int k = 1; k <= n->succ->nLinks; ++k)
                    if (n->succ->links[k] != n)
                        ReplaceLink(n->succ->links[k]->pred, n, n->pred);
                nodes.erase(nodes.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
}

} // namespace

void Parse_reset_globals()
{
    g_lines.clear();
    g_lineNo = 0;
    g_line.clear();
    g_pos = 0;
    g_ch = 0;
    g_sym = ENDSYM;
    g_ident[0] = '\0';
    g_made = nullptr;
    bigram = nullptr;
}

_Node* CreateNode(_NameCell* name)
{
    auto* node = static_cast<_Node*>(LipsyncMemoryManager::calloc(1, sizeof(_Node)));
    if (!node)
        Error(2, "CreateNode: Cannot create node");
    node->name = name;
    node->outName = name;
    return node;
}

LinkSet* CreateLinkSet(int capacity)
{
    auto* set = static_cast<LinkSet*>(LipsyncMemoryManager::calloc(1, sizeof(LinkSet)));
    if (!set ||
        !(set->links = static_cast<_Node**>(LipsyncMemoryManager::calloc(capacity + 1, sizeof(_Node*)))))
        Error(2, "CreateLinkSet: Cannot create link set");
    set->nUse = 1;
    set->maxLinks = static_cast<short>(capacity);
    return set;
}

void JoinNodes(_Node* from, _Node* to)
{
    AddLink(from->succ, to);
    AddLink(to->pred, from);
}

int CountNodes(Network const& net)
{
    int n = 0;
    for (_Node* node = net.chain; node; node = node->chain)
        ++n;
    return n;
}

Network ParseNetwork(char const* name, LipSyncConfigAdaptor& adaptor)
{
    std::istringstream stream;
    adaptor.get_stream(name, stream);
    std::string text = stream.str();
    if (text.empty())
        Error(3, "InitScan: Cannot open Network Defn file %s", name);
    text = text.substr(0, text.find('\0'));
    g_lines.clear();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        g_lines.push_back(line + "\n");
    g_lineNo = 0;
    g_line.clear();
    g_pos = 0;
    std::vector<_Node*> made;
    g_made = &made;
    std::vector<std::vector<_Node*>> definitions;
    std::vector<_NameCell*> variables;
    definitions.reserve(64);
    GetCh();
    GetSym();
    while (g_sym == VARSYM)
    {
        _NameCell* var = GetLabId(g_ident, true);
        GetSym();
        if (g_sym != EQSYM)
            ParseError(g_sym == ENDSYM ? 1 : 5);
        GetSym();
        std::size_t const first = made.size();
        Ends const c = PChoice();
        if (g_sym != SEMISYM)
            ParseError(g_sym == ENDSYM ? 1 : 6);
        GetSym();
        auto* sub = static_cast<SubNet*>(LipsyncMemoryManager::calloc(1, sizeof(SubNet)));
        if (!sub || definitions.size() == definitions.capacity())
            Error(2, "DefineSubNet: Unable to allocate space for subnet def");
        definitions.emplace_back(made.begin() + static_cast<long>(first), made.end());
        sub->start = c.start;
        sub->end = c.end;
        sub->nodes = &definitions.back();
        var->subnet = sub;
        variables.push_back(var);
    }
    if (g_sym != LPARSYM)
        ParseError(g_sym == ENDSYM ? 1 : (g_sym == NAMESYM ? 4 : 3));
    std::size_t const mainFirst = made.size();
    GetSym();
    Ends const c = PChoice();
    if (g_sym != RPARSYM)
        ParseError(g_sym == ENDSYM ? 1 : 7);
    GetSym();
    if (g_sym != ENDSYM)
        ParseError(2);

    Network net;
    net.enterNode = CreateNode(GetLabId("ENTER", true));
    net.exitNode = CreateNode(GetLabId("EXIT", true));
    JoinNodes(net.enterNode, c.start);
    JoinNodes(c.end, net.exitNode);
    // The definitions' own nodes are dropped; only their copies are in the network.
    std::vector<_Node*> nodes(made.begin() + static_cast<long>(mainFirst), made.end());
    RemoveEmptyNodes(nodes, net.enterNode, net.exitNode);
    for (_Node* n : nodes)
    {
        if (n->succ)
            n->succ->maxLinks = n->succ->nLinks;
        if (n->pred)
            n->pred->maxLinks = n->pred->nLinks;
    }
    // Chain: ENTER, the model nodes in creation order, EXIT.
    _Node** link = &net.chain;
    *link = net.enterNode;
    link = &(*link)->chain;
    for (_Node* n : nodes)
    {
        *link = n;
        link = &n->chain;
    }
    *link = net.exitNode;
    net.exitNode->chain = nullptr;
    // Variables are defined only while their grammar is parsed.
    for (_NameCell* var : variables)
        var->subnet = nullptr;
    g_made = nullptr;
    return net;
}

// ---- bigram ----

void LoadBigram(char const* name, LipSyncConfigAdaptor& adaptor)
{
    std::istringstream stream;
    adaptor.get_stream(name, stream);
    std::string const bytes = stream.str();
    if (bytes.empty())
        Error(3, "ReadBigram: Cannot open bigram file %s", name);
    std::size_t pos = 0;
    auto next = [&](float& value)
    {
        if (pos + 4 > bytes.size())
            return false;
        std::memcpy(&value, bytes.data() + pos, 4);
        pos += 4;
        return true;
    };
    float value;
    // A size beyond the rows the bytes can hold cannot be read either.
    if (!next(value) || !(value >= 1.0f) || value > static_cast<float>(bytes.size() / 4))
        Error(350, "NumPhn: No nb of bigram probs in %s", name);
    int const n = static_cast<int>(value);
    bigram = new Matrix(n, n);
    int row = 0;
    while (next(value))
    {
        if (++row > n)
            Error(350, "ReadBigram: More rows than columns in bigram %s", name);
        char label[5] = {0, 0, 0, 0, 0};
        if (value != -1.0f && value != -2.0f)
        {
            std::int32_t code =
                std::isfinite(value) && std::fabs(value) < 2e9f ? static_cast<std::int32_t>(value) : 0;
            std::memcpy(label, &code, 4); // little-endian bytes up to the first zero
        }
        char full[8];
        std::snprintf(full, sizeof full, "%s", value == -1.0f ? "ENTER" : value == -2.0f ? "EXIT" : label);
        _NameCell* cell = GetLabId(full, false);
        if (!cell)
            Error(343, "ReadBigram: Label name %s in bigram file %s is unknown", full, name);
        if (cell->bigramIndex != 0)
            Error(350, "ReadBigram: Duplicated name %s in bigram %s", full, name);
        cell->bigramIndex = row;
        double sum = 0.0;
        for (int col = 0; col < n; ++col)
        {
            float p;
            if (!next(p))
                Error(350, "ReadBigram: More columns than rows in bigram %s", name);
            if (!(p >= 0.0f))
                Error(350, "ReadBigram: In bigram file (%s), entry %d for %s is -ve (%e)", name, col + 1,
                      full, static_cast<double>(p));
            sum += p;
            (*bigram)[row - 1][col] = p < 2.45e-308 ? -1e10f : static_cast<float>(std::log(p) * 1.0);
        }
        if (!(sum >= 0.99 && sum <= 1.01))
            Error(350, "ReadBigram: Row %s of bigram %s adds up to %f", full, name, sum);
    }
    if (row < n)
        Error(350, "ReadBigram: More columns than rows in bigram %s", name);
}

} // namespace LipSyncEngine
