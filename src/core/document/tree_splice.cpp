#include "core/document/tree_splice.h"

#include <cstdint>
#include <cstring>
#include <string>

#ifdef PUGIXML_COMPACT
#error "The splice needs pugixml's plain node layout, not its compact one."
#endif

namespace kavro {
namespace {

// pugixml's node as it lays it out: a header word, two strings and five links. The first child's
// previous-sibling link points at the last child, which is how a parent finds its last child.
struct RawNode {
    std::uintptr_t header;
    char* name;
    char* value;
    RawNode* parent;
    RawNode* firstChild;
    RawNode* previousSiblingCyclic;
    RawNode* nextSibling;
    void* firstAttribute;
};

RawNode* raw(pugi::xml_node node)
{
    return reinterpret_cast<RawNode*>(node.internal_object());
}

// A string field as pugixml hands it out: an absent one reads as "".
bool sameString(const char* field, const char* handedOut)
{
    return field ? field == handedOut : *handedOut == '\0';
}

// Every node of `root`'s tree read through RawNode agrees with what pugixml's calls say.
bool layoutMatches(pugi::xml_node root)
{
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        const RawNode* r = raw(n);
        const pugi::xml_node expectedPrevious = n.previous_sibling() ? n.previous_sibling() : n.parent().last_child();
        if (!sameString(r->name, n.name()) || !sameString(r->value, n.value()) || r->parent != raw(n.parent()) ||
            r->firstChild != raw(n.first_child()) || r->nextSibling != raw(n.next_sibling()) ||
            r->previousSiblingCyclic != raw(expectedPrevious) ||
            r->firstAttribute != static_cast<void*>(n.first_attribute().internal_object()))
            return false;
        if (!layoutMatches(n)) return false;
    }
    return true;
}

// The children's names of `parent`, each followed by '/', read forwards and backwards.
bool childNamesAre(pugi::xml_node parent, const char* expected)
{
    std::string forwards, backwards;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.parent() != parent) return false;
        forwards += c.name();
        forwards += '/';
    }
    for (pugi::xml_node c = parent.last_child(); c; c = c.previous_sibling()) backwards.insert(0, std::string(c.name()) + '/');
    return forwards == expected && backwards == expected;
}

bool sampleSplicesRight()
{
    // Placeholders first, in the middle and last; the moved nodes must read back in order both ways.
    static const char kOutline[] = "<a><p/><b x='1'>t</b><p/><c/><p/></a>";
    static const char kPart[] = "<x><y/></x><z/>";
    pugi::xml_document outline;
    if (!outline.load_string(kOutline) || !layoutMatches(outline)) return false;
    pugi::xml_document parts[3];
    for (auto& part : parts)
        if (!part.load_string(kPart, pugi::parse_default | pugi::parse_fragment) || !layoutMatches(part)) return false;
    const pugi::xml_node a = outline.first_child();
    pugi::xml_node placeholders[3];
    int found = 0;
    for (pugi::xml_node c = a.first_child(); c; c = c.next_sibling())
        if (std::strcmp(c.name(), "p") == 0) placeholders[found++] = c;
    for (int i = 0; i < 3; ++i) spliceInPlaceOf(placeholders[i], parts[i]);
    return childNamesAre(a, "x/z/b/x/z/c/x/z/") && !parts[0].first_child() && layoutMatches(outline) &&
           a.first_child().first_child().parent() == a.first_child();
}

}  // namespace

bool spliceSupported()
{
#if PUGIXML_VERSION == 1130  // the versions the layout was proven on
    static const bool supported = sampleSplicesRight();
    return supported;
#else
    return false;  // not proven on this pugixml: the whole parse, never a guess
#endif
}

void spliceInPlaceOf(pugi::xml_node placeholder, pugi::xml_document& source)
{
    RawNode* const ph = raw(placeholder);
    RawNode* const parent = ph->parent;
    RawNode* const sourceRoot = raw(source);
    RawNode* const first = sourceRoot->firstChild;
    const bool wasFirst = parent->firstChild == ph;
    RawNode* const before = wasFirst ? nullptr : ph->previousSiblingCyclic;
    RawNode* const after = ph->nextSibling;
    RawNode* lastOfParent = parent->firstChild->previousSiblingCyclic;

    if (!first) {
        // Nothing to move in: the placeholder just leaves.
        if (lastOfParent == ph) lastOfParent = before;
        if (before) before->nextSibling = after;
        else parent->firstChild = after;
        if (after) after->previousSiblingCyclic = before;
        if (parent->firstChild) parent->firstChild->previousSiblingCyclic = lastOfParent;
        return;
    }
    RawNode* const last = first->previousSiblingCyclic;
    for (RawNode* n = first; n; n = n->nextSibling) n->parent = parent;
    if (lastOfParent == ph) lastOfParent = last;
    if (before) {
        before->nextSibling = first;
        first->previousSiblingCyclic = before;
    } else {
        parent->firstChild = first;
    }
    last->nextSibling = after;
    if (after) after->previousSiblingCyclic = last;
    parent->firstChild->previousSiblingCyclic = lastOfParent;
    sourceRoot->firstChild = nullptr;
}

}  // namespace kavro
