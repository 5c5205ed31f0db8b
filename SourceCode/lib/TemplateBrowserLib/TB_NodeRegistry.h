#pragma once
// Where library nodes are found by their identifier. Scenes, drop code and the library commands never keep
// node pointers: they look nodes up here each time, because undo and redo destroy and recreate nodes.
//
// The project installs its own registry (its media manager) when it is opened; until then a plain map
// stands in, so that libraries can be opened, edited and saved without a project. GUI thread only.

#include "UT_Id.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

class TB_Node;

class TB_NodeRegistry
{
public:
    virtual ~TB_NodeRegistry();

    // The node registered under the identifier, or null.
    virtual TB_Node* FindTemplateNode(UT_Id const& id) = 0;
    // Registers the node under its identifier; false when the identifier is registered already.
    virtual bool InsertTemplateNode(TB_Node* node) = 0;
    // Unregisters the identifier; false when it was not registered.
    virtual bool RemoveTemplateNode(UT_Id const& id) = 0;

    // The registry in force: the one installed, else the built-in map.
    static TB_NodeRegistry* GetCurrent();
    // Installs a registry (not owned); null goes back to the built-in map.
    static void SetCurrent(TB_NodeRegistry* registry);
};

// The built-in registry: an ordered map that does not own the nodes.
class TB_NodeMapRegistry : public TB_NodeRegistry
{
public:
    TB_Node* FindTemplateNode(UT_Id const& id) override;
    bool InsertTemplateNode(TB_Node* node) override;
    bool RemoveTemplateNode(UT_Id const& id) override;
    std::size_t Count() const { return m_nodes.size(); }

private:
    struct IdHash
    {
        std::size_t operator()(UT_Id const& id) const { return std::hash<std::int64_t>()(id.AsInt64()); }
    };
    // Looked up by identifier only, never walked in order: a library of thousands of nodes registers fast.
    std::unordered_map<UT_Id, TB_Node*, IdHash> m_nodes;
};
