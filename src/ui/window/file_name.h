#pragma once
// File names between the file system and the windows. A file name here is a string of bytes that
// need not be valid UTF-8 (a "café" saved as Latin-1 is "caf\xE9"), which a QString cannot hold as
// such: a byte outside valid UTF-8 travels as the lone surrogate U+DC80..U+DCFF and becomes that
// byte again on the way back, so the file opened is the one chosen. Valid UTF-8 is read as it is.

#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

namespace kavro {

QString fileNameFromBytes(std::string_view bytes);
// The bytes to open: the inverse of fileNameFromBytes.
std::string fileNameBytes(const QString& fileName);

// A local file's URL, as file dialogs give it, carries the name's bytes percent-encoded. Empty for
// an empty or not local URL.
QString fileNameFromUrl(const QUrl& url);
QUrl urlOfFileName(const QString& fileName);

}  // namespace kavro
