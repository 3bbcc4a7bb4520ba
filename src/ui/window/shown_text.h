#pragma once
// Texts from the file as the windows show them. A line of millions of characters takes the text
// layout seconds to minutes, on every repaint, and nobody reads it in a box, the overview or the
// progress bar: there it is shown cut off with a visible mark. The data and the tables keep it whole.

#include <QString>
#include <string_view>

namespace kavro {

// Lines longer than this many characters are cut off.
inline constexpr std::size_t kShownLineCharacters = 1000;

// UTF-8 text as shown: each line, as CR and LF divide them, cut after kShownLineCharacters
// characters and ended by "…"; no character is split, shorter lines are kept as they are.
QString shownText(std::string_view text);

}  // namespace kavro
