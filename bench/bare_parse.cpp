// The yardstick of a load: pugixml's parse of the whole file with its default options, and
// nothing else. The tree is left to the process's exit, as a program that only reads would.
// Prints the number of top-level nodes so the parse cannot be skipped.
//
//   bare_parse FILE

#include <cstdio>

#include <pugixml.hpp>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_parse FILE\n");
        return 2;
    }
    auto* document = new pugi::xml_document();  // never torn down: the exit frees it
    const pugi::xml_parse_result result = document->load_file(argv[1], pugi::parse_default);
    if (!result) {
        std::fprintf(stderr, "%s\n", result.description());
        return 1;
    }
    int nodes = 0;
    for (pugi::xml_node n = document->first_child(); n; n = n.next_sibling()) ++nodes;
    std::printf("%d\n", nodes);
    return 0;
}
