// Reading a data file into a parsed XML document.
//
// Data files are outside input: a file that cannot be read or parsed is
// logged and the caller gets false, never a half-read document. Any thread.
#pragma once

namespace pugi {
class xml_document;
}

// Parses the file at a game path into doc with the data parse options (the
// bytes kept as they are: the data's texts are code page 1252). false (logged) when it cannot be
// read or is not well-formed XML.
bool ParseDataFile(const char* path, pugi::xml_document& doc);
