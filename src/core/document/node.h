#pragma once
// IXMLNode: a read-only view of one element of an audit file. Typed elements derive from it and
// add one accessor per child; lists give their items by index. A view is three pointers and copies
// nothing; it stays valid while the document (held by the root IXMLAuditfile) lives.
//
// Reading rules shared by every accessor:
// - a child is the first element with the accessor's local name in the parent's namespace
//   (namespace URIs compare without regard to ASCII case);
// - an absent child is an empty view: empty text, no items, further empty views; the tree is
//   never changed;
// - a text element holds nothing, or exactly one text or CDATA node; anything else is an error.

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace kavro {

class Document;
struct ChildTable;

class IXMLNode {
public:
    IXMLNode() = default;

    bool exists() const { return static_cast<bool>(node_); }
    std::string_view localName() const;
    std::string_view namespaceURI() const { return namespaceUri_; }
    // The text by the single-text-node rule; throws EXMLDocError.
    std::string_view text() const;
    // The same without an exception: nullopt where text() would throw.
    std::optional<std::string_view> textIfSingle() const noexcept;

    // The texts of several children in one pass over this element's children: entry i is what
    // childText(tags[i]) gives (the first such child in this namespace; empty when absent), and
    // reading an entry that childText would refuse throws the same error. For reading all values
    // of a line at once; one by one, each lookup would walk the children again.
    template <std::size_t N>
    class ChildTexts {
    public:
        std::string_view at(std::size_t i) const
        {
            if (!texts[i]) throwNotSingleText(nodes[i]);
            return *texts[i];
        }
        // nullopt where at() throws.
        std::optional<std::string_view> tryAt(std::size_t i) const { return texts[i]; }

        std::array<std::optional<std::string_view>, N> texts;
        std::array<pugi::xml_node, N> nodes;
    };
    template <std::size_t N>
    ChildTexts<N> childTexts(const std::array<std::string_view, N>& tags) const
    {
        ChildTexts<N> result;
        readChildTexts(tags, result);
        return result;
    }
    // The same into `result`, every entry overwritten (for a reader that reuses its records).
    template <std::size_t N>
    void readChildTexts(const std::array<std::string_view, N>& tags, ChildTexts<N>& result) const
    {
        static_assert(N <= kMaxChildTexts);
        result.nodes.fill(pugi::xml_node());
        findChildren(tags.data(), N, result.nodes.data());
        for (std::size_t i = 0; i < N; ++i) result.texts[i] = IXMLNode(document_, result.nodes[i], namespaceUri_).textIfSingle();
    }

    // The element shown, as an address that tells elements apart (null for an absent one).
    const pugi::xml_node_struct* identity() const { return node_.internal_object(); }

    // Two views are the same object when they show the same element (all absent ones are alike).
    friend bool operator==(const IXMLNode& a, const IXMLNode& b) { return a.node_ == b.node_; }

    // Bound to a document element; for the root and for tests. A view of an element always has
    // its document: only the empty view has none.
    IXMLNode(const Document* document, pugi::xml_node node, const char* namespaceUri)
        : document_(document), node_(node), namespaceUri_(namespaceUri)
    {
        assert(document_ || !node_);
    }

protected:
    // The first child with this local name in this element's namespace; empty when absent.
    IXMLNode findChild(std::string_view tag) const;
    std::string_view childText(std::string_view tag) const { return findChild(tag).text(); }
    // Throws EVariantTypeCastError for empty or non-numeric text.
    std::uint32_t childInteger(std::string_view tag) const;
    // For reads whose failure is expected and ignored (a line without quantity): no exception,
    // which costs microseconds, but nullopt for every case in which childInteger would throw.
    std::optional<std::uint32_t> tryChildInteger(std::string_view tag) const noexcept;
    template <class Element>
    Element childElement() const
    {
        Element e;
        static_cast<IXMLNode&>(e) = findChild(Element::tag);
        return e;
    }

    // List support: items are the children with the item tag in this element's namespace.
    int countItems(std::string_view itemTag) const;
    IXMLNode itemAt(std::string_view itemTag, int index) const;  // throws EListError
    // The item after `item`, found among the siblings that follow it (no index, no cache); empty
    // after the last.
    IXMLNode itemAfter(std::string_view itemTag, const IXMLNode& item) const;

    template <class Item>
    friend class ChildList;

private:
    static constexpr std::size_t kMaxChildTexts = 64;
    const ChildTable& childTable() const;
    void findChildren(const std::string_view* tags, std::size_t count, pugi::xml_node* found) const;
    [[noreturn]] static void throwNotSingleText(pugi::xml_node element);
    const std::vector<pugi::xml_node_struct*>& itemIndex(std::string_view itemTag) const;

    const Document* document_ = nullptr;  // null for the empty view only
    pugi::xml_node node_;
    const char* namespaceUri_ = "";
};

// The document element of a parsed file, its namespace resolved; empty when there is none.
IXMLNode rootElementOf(const Document& document);

// The integer reading of a text: empty fails as Null; an optionally signed decimal whole number
// (blanks around it allowed) is read as 64 bits and its low 32 bits returned; anything else fails.
std::uint32_t textToUInt32(std::string_view text);
// The same reading; nullopt for empty or non-numeric text.
std::optional<std::uint32_t> parseUInt32(std::string_view text);

// A child list: the items of one owner with the item's tag, in document order.
template <class Item>
class ChildList {
public:
    explicit ChildList(const IXMLNode& owner) : owner_(owner) {}
    int count() const { return owner_.countItems(Item::tag); }
    Item item(int index) const
    {
        Item e;
        static_cast<IXMLNode&>(e) = owner_.itemAt(Item::tag, index);
        return e;
    }
    IXMLNode node(int index) const { return owner_.itemAt(Item::tag, index); }
    // The item after `item` in the list, for a walk that goes forward only; empty after the last.
    Item next(const Item& item) const
    {
        Item e;
        static_cast<IXMLNode&>(e) = owner_.itemAfter(Item::tag, item);
        return e;
    }
    friend bool operator==(const ChildList& a, const ChildList& b) { return a.owner_ == b.owner_; }

private:
    IXMLNode owner_;
};

// An element whose content is one repeated child: it is itself the list of those children.
template <class Item>
class ListElement : public IXMLNode {
public:
    int count() const { return ChildList<Item>(*this).count(); }
    Item item(int index) const { return ChildList<Item>(*this).item(index); }
    IXMLNode node(int index) const { return ChildList<Item>(*this).node(index); }
};

}  // namespace kavro
