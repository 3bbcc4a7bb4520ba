#pragma once
// Reads back what an export wrote, as a user's spreadsheet program would: a CSV text as rows of
// fields (RFC 4180), and the sheets of an XLSX file (unzipped with `unzip`, the XML parsed with
// pugixml) as rows of cells written as text: a text cell as its text (with the escapes _xHHHH_
// read back), a number cell as "#" and its value, followed by " [0.00]" when its number format is
// "0.00"; a missing cell as "", every row as wide as the widest.

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/temp_file.h"

namespace kavro::test {

using Rows = std::vector<std::vector<std::string>>;

// The records of a CSV text whose lines end in `lineEnd`; fields in quotes may hold anything.
inline Rows parseCsv(const std::string& text, char separator, const std::string& lineEnd = "\r\n")
{
    Rows rows;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
                else if (text[i] == '"') break;
                else field += text[i];
            }
            ++i;
        } else if (text[i] == separator) {
            record.push_back(field);
            field.clear();
            ++i;
        } else if (text.compare(i, lineEnd.size(), lineEnd) == 0) {
            record.push_back(field);
            rows.push_back(record);
            record.clear();
            field.clear();
            i += lineEnd.size();
        } else {
            field += text[i++];
        }
    }
    if (!record.empty() || !field.empty()) rows.push_back({"<no line end>"});
    return rows;
}

// A member of a zip file; empty when it has none of that name.
inline std::string unzipMember(const std::string& zip, const std::string& member)
{
    const std::string command = "unzip -p '" + zip + "' '" + member + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 65536> buffer{};
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// A text cell's text: _xHHHH_ stands for the character HHHH (CR, the control characters).
inline std::string unescapeCellText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "_x") == 0 && i + 6 < text.size() && text[i + 6] == '_') {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 4), nullptr, 16));
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Workbook {
    std::vector<Rows> sheets;
    std::vector<std::string> sheetXml;
};

// Every sheet of the workbook, in order.
inline Workbook readXlsx(const std::string& path)
{
    // The number format of each cell style: styles.xml's cellXfs refer to numFmts by id.
    pugi::xml_document styles;
    const std::string stylesXml = unzipMember(path, "xl/styles.xml");
    styles.load_buffer(stylesXml.data(), stylesXml.size());
    std::map<unsigned, std::string> formatCodes;
    for (pugi::xml_node f : styles.child("styleSheet").child("numFmts").children("numFmt"))
        formatCodes[f.attribute("numFmtId").as_uint()] = f.attribute("formatCode").value();
    std::vector<std::string> styleFormats;
    for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf"))
        styleFormats.push_back(formatCodes[xf.attribute("numFmtId").as_uint()]);

    Workbook book;
    for (int n = 1;; ++n) {
        const std::string xml = unzipMember(path, "xl/worksheets/sheet" + std::to_string(n) + ".xml");
        if (xml.empty()) break;
        pugi::xml_document sheet;
        sheet.load_buffer(xml.data(), xml.size());
        Rows rows;
        for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
            const auto r = row.attribute("r").as_uint();
            rows.resize(std::max<std::size_t>(rows.size(), r));
            for (pugi::xml_node c : row.children("c")) {
                std::size_t column = 0;
                for (const char* p = c.attribute("r").value(); *p >= 'A' && *p <= 'Z'; ++p) column = column * 26 + (*p - 'A' + 1);
                auto& cells = rows[r - 1];
                cells.resize(std::max(cells.size(), column));
                const std::string type = c.attribute("t").value();
                const auto style = c.attribute("s").as_uint();
                std::string& cell = cells[column - 1];
                if (type == "inlineStr") {
                    cell = unescapeCellText(c.child("is").child("t").text().get());
                } else {
                    cell = "#" + std::string(c.child("v").text().get());
                    if (style < styleFormats.size() && styleFormats[style] == "0.00") cell += " [0.00]";
                }
            }
        }
        std::size_t width = 0;
        for (const auto& cells : rows) width = std::max(width, cells.size());
        for (auto& cells : rows) cells.resize(width);
        book.sheets.push_back(rows);
        book.sheetXml.push_back(xml);
    }
    return book;
}

}  // namespace kavro::test
