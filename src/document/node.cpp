#include "document/node.h"

#include <cstring>
#include <string>

#include "document/ascii.h"
#include "document/document.h"
#include "document/errors.h"

namespace kavro {
namespace {

// Children looked at before a list stops scanning and is indexed once in the document: short
// lists (the lines of a transaction) cost no memory, long ones (a journal's transactions) O(1).
constexpr std::size_t kScanLimit = 64;

struct QualifiedName {
    std::string_view prefix;
    std::string_view local;
};

QualifiedName splitName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    if (!colon) return {{}, name};
    return {std::string_view(name, static_cast<std::size_t>(colon - name)), colon + 1};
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

// When `child` is an element named `tag` in the parent's namespace: its namespace URI. The common
// case costs no lookup: a child without attributes and with its parent's prefix is in its parent's
// namespace, since only an xmlns attribute on the child could have rebound the prefix.
const char* matchChild(pugi::xml_node child, std::string_view tag, const Parent& parent)
{
    if (child.type() != pugi::node_element) return nullptr;
    const QualifiedName name = splitName(child.name());
    if (name.local != tag) return nullptr;
    const char* uri = child.first_attribute() ? declarationOn(child, name.prefix) : nullptr;
    if (!uri) uri = name.prefix == parent.prefix ? parent.namespaceUri : namespaceInScope(child.parent(), name.prefix);
    return equalsIgnoringAsciiCase(uri, parent.namespaceUri) ? uri : nullptr;
}

Parent parentOf(pugi::xml_node node, const char* namespaceUri)
{
    return {splitName(node.name()).prefix, namespaceUri};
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
    throw EXMLDocError("Element \"" + std::string(node_.name()) + "\" does not contain a single text node");
}

IXMLNode IXMLNode::findChild(std::string_view tag) const
{
    if (!node_) return {};
    const Parent parent = parentOf(node_, namespaceUri_);
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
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
    const Parent parent = parentOf(node_, namespaceUri_);
    int n = 0;
    std::size_t seen = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
        if (++seen > kScanLimit && document_) return static_cast<int>(itemIndex(itemTag).size());
        if (matchChild(c, itemTag, parent)) ++n;
    }
    return n;
}

IXMLNode IXMLNode::itemAt(std::string_view itemTag, int index) const
{
    if (index < 0 || !node_) listIndexOutOfBounds(index);
    const Parent parent = parentOf(node_, namespaceUri_);
    int n = 0;
    std::size_t seen = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
        if (++seen > kScanLimit && document_) {
            const auto& items = itemIndex(itemTag);
            if (static_cast<std::size_t>(index) >= items.size()) listIndexOutOfBounds(index);
            const pugi::xml_node item(items[static_cast<std::size_t>(index)]);
            return IXMLNode(document_, item, matchChild(item, itemTag, parent));
        }
        if (const char* uri = matchChild(c, itemTag, parent)) {
            if (n == index) return IXMLNode(document_, c, uri);
            ++n;
        }
    }
    listIndexOutOfBounds(index);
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
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t p = 0, end = text.size();
    while (p < end && blank(text[p])) ++p;
    while (end > p && blank(text[end - 1])) --end;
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
