/*
 * Finds the decimal separator of the locale named by the environment, asking QLocale for any name
 * other than C or POSIX.
 */
#include "locale/locale_format.h"

#include <cstdlib>
#include <string>

#include <QLocale>

namespace kavro {

NumberFormat numberFormatFromEnvironment()
{
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    // nl_NL.UTF-8@euro -> nl_NL
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return NumberFormat{"."};
    // An unknown name gives QLocale's fallback separator.
    return NumberFormat{QLocale(QString::fromStdString(name)).decimalPoint().toStdString()};
}

}  // namespace kavro
