#pragma once
// A pugixml tree as text: every node's type, name, value and attributes, its children in
// brackets, and a mark wherever a link disagrees with its counterpart. Two trees are equal when
// their descriptions are.

#include <string>

#include <pugixml.hpp>

namespace kavro::test {

inline void describeTree(pugi::xml_node node, std::string& out)
{
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        out += std::to_string(static_cast<int>(n.type()));
        out += ':';
        out += n.name();
        out += '=';
        out += n.value();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            out += ' ';
            out += a.name();
            out += "='";
            out += a.value();
            out += '\'';
        }
        if (n.parent() != node) out += "<wrong parent>";
        if (n.next_sibling() && n.next_sibling().previous_sibling() != n) out += "<wrong back link>";
        out += '[';
        describeTree(n, out);
        out += ']';
    }
    if (node.first_child() && node.last_child().next_sibling()) out += "<wrong last child>";
}

inline std::string describeTree(pugi::xml_node node)
{
    std::string out;
    describeTree(node, out);
    return out;
}

}  // namespace kavro::test
