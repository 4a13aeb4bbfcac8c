/*
 * Builds an XML tree in memory and writes it out as one block of bytes. The typed helpers format
 * their value as text and pass it to XmlAddElement, which puts the new node in out and returns
 * that same reference. XmlDocumentWriter lays down the declaration and root in its constructor,
 * callers hang elements and attributes below the root, and Save turns the tree into a string
 * before it touches the file. A null document pointer marks a writer that has nothing to save.
 */
#include "core/xml_writer.h"

#include "platform/files.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Collects pugixml's output in memory so the file can be replaced in one step.
class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : m_out(out) {}
  // pugixml may deliver the output in several blocks, so each one is appended. The target string
  // must outlive the writer.
  void write(const void* data, size_t size) override { m_out.append(static_cast<const char*>(data), size); }

 private:
  std::string& m_out;
};

}  // namespace

pugi::xml_node& XmlAddElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name, const char* text,
                              pugi::xml_node_type kind) {
  if (IsEmpty(text)) {
    // Clears out, so that a handle left from an earlier call cannot receive children meant for
    // this element.
    out = pugi::xml_node();
    return out;
  }
  if (IsEmpty(name)) {
    parent.append_child(kind).set_value(text);
    out = parent;
    return out;
  }
  out = parent.append_child(name);
  out.append_child(kind).set_value(text);
  return out;
}

pugi::xml_node& XmlAddIntElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name, LONG value) {
  char text[32];
  plat::FormatTo(text, sizeof(text), "%d", value);
  return XmlAddElement(out, parent, name, text);
}

pugi::xml_node& XmlAddFloatElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name,
                                   float value) {
  // The largest float has 39 digits before the point; with sign, point, four decimals and
  // terminator that makes 46 bytes.
  char text[64];
  plat::FormatTo(text, sizeof(text), "%0.4f", static_cast<double>(value));
  return XmlAddElement(out, parent, name, text);
}

pugi::xml_node& XmlAddColorElement(pugi::xml_node& out, pugi::xml_node& parent, const char* name,
                                   DWORD argb) {
  // Example: 0x00FF8000 is written "255,128,0,255".
  int alpha = static_cast<int>((argb >> 24) & 0xFF);
  if (alpha == 0) alpha = 255;  // colours stored without alpha are opaque
  char text[48];
  plat::FormatTo(text, sizeof(text), "%d,%d,%d,%d", static_cast<int>((argb >> 16) & 0xFF),
                 static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF), alpha);
  return XmlAddElement(out, parent, name, text);
}

void XmlAddAttribute(pugi::xml_node& parent, const char* childName, const char* name, const char* value) {
  if (IsEmpty(name)) return;
  // A childName that parent does not have gives a null node, and the attribute is then dropped, so
  // the child has to be added first.
  pugi::xml_node target = IsEmpty(childName) ? parent : parent.child(childName);
  // A null value still writes the attribute, with empty text, whereas XmlAddElement leaves out an
  // element without text.
  target.append_attribute(name).set_value(value != nullptr ? value : "");
}

void XmlAddIntAttribute(pugi::xml_node& parent, const char* childName, const char* name, LONG value) {
  char text[32];
  plat::FormatTo(text, sizeof(text), "%d", value);
  XmlAddAttribute(parent, childName, name, text);
}

XmlDocumentWriter::XmlDocumentWriter(const char* rootName, const char* encoding, const char* xmlns)
    : m_strRootName(rootName != nullptr ? rootName : ""),
      m_strEncoding(IsEmpty(encoding) ? "ISO-8859-1" : encoding),
      m_strNamespace(xmlns != nullptr ? xmlns : "") {
  // Leaves the document pointer and both node handles null, which is the state Save and
  // SaveToString test for.
  if (m_strRootName.empty()) return;
  m_pDocument = new pugi::xml_document;
  m_DocumentNode = *m_pDocument;
  // The declaration goes in before the root because children are written in the order they were
  // appended. Its presence also stops pugixml from writing a default declaration of its own.
  pugi::xml_node decl = m_DocumentNode.append_child(pugi::node_declaration);
  decl.set_name("xml");
  decl.append_attribute("version").set_value("1.0");
  decl.append_attribute("encoding").set_value(m_strEncoding.c_str());
  decl.append_attribute("standalone").set_value("yes");
  m_RootElement = m_DocumentNode.append_child(m_strRootName.c_str());
  if (!m_strNamespace.empty()) m_RootElement.append_attribute("xmlns").set_value(m_strNamespace.c_str());
}

XmlDocumentWriter::~XmlDocumentWriter() { delete m_pDocument; }

pugi::xml_node& XmlDocumentWriter::AddElement(pugi::xml_node& out, const char* name,
                                              const pugi::xml_node& parent) {
  if (IsEmpty(name)) {
    out = pugi::xml_node();
    return out;
  }
  if (!parent) {
    m_DocumentNode.append_child(name);
    out = pugi::xml_node();
    return out;
  }
  // append_child needs a non-const handle; the copy refers to the same node, so the caller's tree
  // grows.
  pugi::xml_node target = parent;
  out = target.append_child(name);
  return out;
}

std::string XmlDocumentWriter::SaveToString() const {
  std::string bytes;
  if (m_pDocument == nullptr) return bytes;
  StringWriter writer(bytes);
  // The tree holds code page 1252 bytes; the native (UTF-8) output mode copies
  // them unchanged, which keeps the file in the single-byte encoding the
  // declaration names. pugixml's own Latin-1 mode would first decode them as
  // UTF-8 and mangle every accented letter.
  m_pDocument->save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
  return bytes;
}

HRESULT XmlDocumentWriter::Save(const char* path) {
  if (m_pDocument == nullptr || IsEmpty(path)) return E_FAIL;
  m_strPath = path;
  const std::string bytes = SaveToString();
  return plat::ReplaceFile(m_strPath, bytes.data(), bytes.size()) ? S_OK : E_FAIL;
}
