#include "core/document/node.h"

#include <cstring>
#include <string>

#include "core/document/ascii.h"
#include "core/document/document.h"
#include "core/document/errors.h"

namespace kavro {
namespace {

struct QualifiedName {
    std::string_view prefix;
    std::string_view local;
};

QualifiedName splitName(const char* name)
{
    const char* colon = nullptr;
    const char* p = name;
    for (; *p; ++p)
        if (*p == ':') colon = p;
    if (!colon) return {{}, std::string_view(name, static_cast<std::size_t>(p - name))};
    return {std::string_view(name, static_cast<std::size_t>(colon - name)),
            std::string_view(colon + 1, static_cast<std::size_t>(p - colon - 1))};
}

bool sameText(const char* a, std::size_t length, std::string_view b)
{
    if (length != b.size()) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The URI that an xmlns attribute on `element` binds `prefix` to, or nullptr.
const char* declarationOn(pugi::xml_node element, std::string_view prefix)
{
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        if (prefix.empty() ? name == "xmlns" : name.size() == 6 + prefix.size() && name.starts_with("xmlns:") && name.substr(6) == prefix)
            return a.value();
    }
    return nullptr;
}

// The URI bound to `prefix` in scope at `element`: the nearest declaration on it or an ancestor.
const char* namespaceInScope(pugi::xml_node element, std::string_view prefix)
{
    for (; element && element.type() == pugi::node_element; element = element.parent())
        if (const char* uri = declarationOn(element, prefix)) return uri;
    return prefix == "xml" ? "http://www.w3.org/XML/1998/namespace" : "";
}

struct Parent {
    std::string_view prefix;
    const char* namespaceUri;
};

// The namespace URI of element `child` when it is in the parent's namespace, else nullptr. The
// common case costs no lookup: a child without attributes and with its parent's prefix is in its
// parent's namespace, since only an xmlns attribute on the child could have rebound the prefix.
const char* inParentNamespace(pugi::xml_node child, std::string_view childPrefix, const Parent& parent)
{
    const char* uri = child.first_attribute() ? declarationOn(child, childPrefix) : nullptr;
    if (!uri) {
        if (childPrefix.size() == parent.prefix.size() &&
            (childPrefix.empty() || std::memcmp(childPrefix.data(), parent.prefix.data(), childPrefix.size()) == 0))
            return parent.namespaceUri;
        uri = namespaceInScope(child.parent(), childPrefix);
    }
    return equalsIgnoringAsciiCase(uri, parent.namespaceUri) ? uri : nullptr;
}

// When `child` is an element named `tag` in the parent's namespace: its namespace URI.
const char* matchChild(pugi::xml_node child, std::string_view tag, const Parent& parent)
{
    if (child.type() != pugi::node_element) return nullptr;
    const QualifiedName name = splitName(child.name());
    if (name.local != tag) return nullptr;
    return inParentNamespace(child, name.prefix, parent);
}

Parent parentOf(pugi::xml_node node, const char* namespaceUri)
{
    return {splitName(node.name()).prefix, namespaceUri};
}

void fillChildTable(ChildTable& table, pugi::xml_node parentNode, const Parent& parent)
{
    table.parent = parentNode.internal_object();
    table.size = 0;
    table.resumeAt = nullptr;
    int scanned = 0;
    for (pugi::xml_node c = parentNode.first_child(); c; c = c.next_sibling()) {
        if (scanned++ == ChildTable::kMaxScanned || table.size == ChildTable::kMaxEntries) {
            table.resumeAt = c.internal_object();
            return;
        }
        if (c.type() != pugi::node_element) continue;
        const QualifiedName name = splitName(c.name());
        if (const char* uri = inParentNamespace(c, name.prefix, parent))
            table.entries[table.size++] = {ChildTable::keyOf(name.local), name.local.data(), name.local.size(), c.internal_object(), uri};
    }
}

[[noreturn]] void listIndexOutOfBounds(int index)
{
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

std::string_view IXMLNode::localName() const
{
    return splitName(node_.name()).local;
}

std::optional<std::string_view> IXMLNode::textIfSingle() const noexcept
{
    if (!node_) return std::string_view();
    // A first text child is stored in the element itself (pugixml's embedded PCDATA).
    const char* embedded = node_.value();
    const pugi::xml_node first = node_.first_child();
    if (!first) return std::string_view(embedded);
    if (*embedded == '\0' && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return std::string_view(first.value());
    return std::nullopt;
}

std::string_view IXMLNode::text() const
{
    if (const auto text = textIfSingle()) return *text;
    throwNotSingleText(node_);
}

void IXMLNode::throwNotSingleText(pugi::xml_node element)
{
    throw EXMLDocError("Element \"" + std::string(element.name()) + "\" does not contain a single text node");
}

void IXMLNode::findChildren(const std::string_view* tags, std::size_t count, pugi::xml_node* found) const
{
    if (!node_) return;
    std::uint64_t keys[kMaxChildTexts];
    for (std::size_t i = 0; i < count; ++i) keys[i] = ChildTable::keyOf(tags[i]);
    const Parent parent = parentOf(node_, namespaceUri_);
    std::size_t next = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
        // Text and comment nodes have no name; the type is checked on a match only (a processing
        // instruction has a name too).
        const QualifiedName name = splitName(c.name());
        const std::uint64_t key = ChildTable::keyOf(name.local);
        // Children mostly come in the order of the tags: try the tag after the last match first.
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t i = next + n < count ? next + n : next + n - count;
            if (keys[i] != key || found[i] || !sameText(name.local.data(), name.local.size(), tags[i])) continue;
            if (c.type() == pugi::node_element && inParentNamespace(c, name.prefix, parent)) {
                found[i] = c;
                next = i + 1 < count ? i + 1 : 0;
            }
            break;
        }
    }
}

const ChildTable& IXMLNode::childTable() const
{
    if (ChildTable* kept = document_->childTable(node_.internal_object())) return *kept;
    ChildTable& fresh = document_->leastRecentlyUsedChildTable();
    fillChildTable(fresh, node_, parentOf(node_, namespaceUri_));
    return fresh;
}

IXMLNode IXMLNode::findChild(std::string_view tag) const
{
    if (!node_) return {};
    // Entries are in document order, so the first hit is the first such child.
    const ChildTable& table = childTable();
    const std::uint64_t key = ChildTable::keyOf(tag);
    for (int i = 0; i < table.size; ++i) {
        const auto& e = table.entries[i];
        if (e.key == key && sameText(e.localName, e.length, tag))
            return IXMLNode(document_, pugi::xml_node(e.node), e.namespaceUri);
    }
    if (!table.resumeAt) return {};
    // A big parent: the children past the table are scanned.
    const Parent parent = parentOf(node_, namespaceUri_);
    for (pugi::xml_node c(table.resumeAt); c; c = c.next_sibling())
        if (const char* uri = matchChild(c, tag, parent)) return IXMLNode(document_, c, uri);
    return {};
}

std::uint32_t IXMLNode::childInteger(std::string_view tag) const
{
    return textToUInt32(childText(tag));
}

int IXMLNode::countItems(std::string_view itemTag) const
{
    if (!node_) return 0;
    const ChildTable& table = childTable();
    if (table.resumeAt) return static_cast<int>(itemIndex(itemTag).size());
    int n = 0;
    for (int i = 0; i < table.size; ++i) n += sameText(table.entries[i].localName, table.entries[i].length, itemTag);
    return n;
}

// A short list is read from the element's child table; a long one (more children than the table
// holds) from an index of its items, built once and kept in the document.
IXMLNode IXMLNode::itemAt(std::string_view itemTag, int index) const
{
    if (index < 0 || !node_) listIndexOutOfBounds(index);
    const ChildTable& table = childTable();
    if (table.resumeAt) {
        const auto& items = itemIndex(itemTag);
        if (static_cast<std::size_t>(index) >= items.size()) listIndexOutOfBounds(index);
        const pugi::xml_node item(items[static_cast<std::size_t>(index)]);
        return IXMLNode(document_, item, matchChild(item, itemTag, parentOf(node_, namespaceUri_)));
    }
    int n = 0;
    for (int i = 0; i < table.size; ++i) {
        const auto& e = table.entries[i];
        if (sameText(e.localName, e.length, itemTag) && n++ == index)
            return IXMLNode(document_, pugi::xml_node(e.node), e.namespaceUri);
    }
    listIndexOutOfBounds(index);
}

IXMLNode IXMLNode::itemAfter(std::string_view itemTag, const IXMLNode& item) const
{
    if (!node_ || !item.node_) return {};
    const Parent parent = parentOf(node_, namespaceUri_);
    for (pugi::xml_node c = item.node_.next_sibling(); c; c = c.next_sibling())
        if (const char* uri = matchChild(c, itemTag, parent)) return IXMLNode(document_, c, uri);
    return {};
}

const std::vector<pugi::xml_node_struct*>& IXMLNode::itemIndex(std::string_view itemTag) const
{
    auto [entry, isNew] = document_->listIndexes().try_emplace(Document::ListKey{node_.internal_object(), itemTag.data()});
    if (isNew) {
        const Parent parent = parentOf(node_, namespaceUri_);
        for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
            if (matchChild(c, itemTag, parent)) entry->second.push_back(c.internal_object());
    }
    return entry->second;
}

IXMLNode rootElementOf(const Document& document)
{
    const pugi::xml_node root = document.documentElement();
    if (!root) return {};
    return IXMLNode(&document, root, namespaceInScope(root, splitName(root.name()).prefix));
}

std::optional<std::uint32_t> parseUInt32(std::string_view text)
{
    std::size_t p = 0, end = text.size();
    while (p < end && isXmlBlank(text[p])) ++p;
    while (end > p && isXmlBlank(text[end - 1])) --end;
    const bool negative = p < end && text[p] == '-';
    if (p < end && (text[p] == '-' || text[p] == '+')) ++p;
    if (p == end) return std::nullopt;
    // Magnitude up to 2^63 (the negative limit of 64 bits); more is not an Int64.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    for (; p < end; ++p) {
        const char c = text[p];
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (kLimit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative && magnitude == kLimit) return std::nullopt;
    // Two's complement: the low 32 bits of the signed value.
    return static_cast<std::uint32_t>(negative ? ~magnitude + 1 : magnitude);
}

std::uint32_t textToUInt32(std::string_view text)
{
    if (text.empty()) throw EVariantTypeCastError("Could not convert variant of type (Null) into type (Int64)");
    if (const auto value = parseUInt32(text)) return *value;
    throw EVariantTypeCastError("Could not convert variant of type (String) into type (Int64)");
}

std::optional<std::uint32_t> IXMLNode::tryChildInteger(std::string_view tag) const noexcept
{
    const IXMLNode child = findChild(tag);
    if (const auto text = child.textIfSingle()) return parseUInt32(*text);
    return std::nullopt;
}

}  // namespace kavro
