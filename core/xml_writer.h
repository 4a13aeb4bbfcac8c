// XML document writer: every XML file the game writes (custom maps, races,
// ship styles and templates, high scores, mod descriptions) is built as a
// pugixml tree in memory and written in one go.
//
// A document starts with the declaration <?xml version="1.0"
// encoding="ISO-8859-1" standalone="yes"?> (another encoding may be named)
// and its root element. Texts are the game's single-byte code page 1252
// strings; they are written byte for byte, so the file's bytes are the
// single-byte encoding the declaration names (never UTF-8 re-encoded).
//
// The writer owns its document; nodes handed out live as long as the writer.
// No locking: one thread builds and saves a document. Adding to a null node
// does nothing (pugixml's null-node rule).
#pragma once

#include <pugixml.hpp>
#include <string>

#include "platform/win_types.h"

// Adds name with text as its only child of the given kind (pcdata, or cdata
// for the high-score player name). Empty text: nothing added, out is null.
// Empty name: the text goes straight into parent and out is parent.
pugi::xml_node& XmlAddElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name, const char* text,
                              pugi::xml_node_type kind = pugi::node_pcdata);
// Integer as "%ld" of the 32-bit value.
pugi::xml_node& XmlAddIntElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name, LONG value);
// Four decimals: 0.5 is written "0.5000".
pugi::xml_node& XmlAddFloatElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name,
                                   float value);
// "red,green,blue,alpha" of an ARGB value; an alpha of 0 is written 255.
pugi::xml_node& XmlAddColorElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name, DWORD argb);
// Appends name=value to parent's first child element named childName (or to
// parent itself when childName is empty). An existing attribute of the same
// name stays; the new one is added after it.
void XmlAddAttribute(pugi::xml_node& parent, const char* childName, const char* name, const char* value);
void XmlAddIntAttribute(pugi::xml_node& parent, const char* childName, const char* name, LONG value);

class XmlDocumentWriter {
 public:
  // Null arguments count as empty; no encoding means "ISO-8859-1". An empty
  // root name makes no document, and Save then fails.
  explicit XmlDocumentWriter(const char* rootName, const char* encoding = nullptr,
                             const char* xmlns = nullptr);
  ~XmlDocumentWriter();
  XmlDocumentWriter(const XmlDocumentWriter&) = delete;
  XmlDocumentWriter& operator=(const XmlDocumentWriter&) = delete;

  // Appends an element to parent. A null parent appends to the document node
  // itself and returns a null node.
  pugi::xml_node& AddElement(pugi::xml_node& out, const char* name, const pugi::xml_node& parent);

  // Writes the whole document with tab indentation. The new file replaces the
  // old one only once it is complete. 0 on success, E_FAIL without a
  // document, with an empty path or when the file cannot be written.
  HRESULT Save(const char* path);

  pugi::xml_node& AddTextElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name,
                                 const char* text, pugi::xml_node_type kind = pugi::node_pcdata) {
    return XmlAddElement(out, parent, name, text, kind);
  }
  void AddAttribute(pugi::xml_node& parent, const char* childName, const char* name, const char* value) {
    XmlAddAttribute(parent, childName, name, value);
  }
  void AddIntAttribute(pugi::xml_node& parent, const char* childName, const char* name, LONG value) {
    XmlAddIntAttribute(parent, childName, name, value);
  }
  pugi::xml_node& AddIntElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name, LONG value) {
    return XmlAddIntElement(out, parent, name, value);
  }
  pugi::xml_node& AddFloatElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name,
                                  float value) {
    return XmlAddFloatElement(out, parent, name, value);
  }

  // The root element (null node without a document).
  pugi::xml_node& GetRootElement() { return m_RootElement; }
  // The document as pugixml holds it; null without a document.
  pugi::xml_document* GetDocument() { return m_pDocument; }
  // The whole document as the bytes Save writes; empty without a document.
  std::string SaveToString() const;

 private:
  std::string m_strPath;
  std::string m_strRootName;
  std::string m_strEncoding;
  std::string m_strNamespace;
  pugi::xml_document* m_pDocument = nullptr;
  pugi::xml_node m_DocumentNode;
  pugi::xml_node m_RootElement;
};
