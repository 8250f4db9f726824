/*
 * Inline helpers for command words: one borrows a Tcl object's string bytes as a string_view, one
 * turns UTF-8 into a QString through the config reader, and one compares two words regardless of
 * ASCII case.
 */
#pragma once

#include <QString>

#include <algorithm>
#include <cctype>
#include <string_view>

#include <tcl.h>

#include "configreader.h"

// Small helpers the check's units share for the words of a command.
namespace CheckWords {

inline std::string_view view(Tcl_Obj *obj)
{
    int length = 0;
    // The view points into the object's own string representation and is only good while that
    // representation lives.
    const char *bytes = Tcl_GetStringFromObj(obj, &length);
    return {bytes, size_t(length)};
}

inline QString qstring(std::string_view utf8)
{
    return ConfigReader::fromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

inline bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace CheckWords
