// INI profile functions with the semantics the game's settings, scenarios and
// campaigns were written against.
//
// Sections and keys match case-insensitively; the first matching section and
// the first matching key in it win. Blanks around names and values are
// trimmed and one pair of surrounding quotes is removed from a value. Lines
// starting with ";" are comments. A write creates the file, the section or the
// key as needed and replaces a value in place, keeping every other line,
// comment and the order. Files are read through plat::ResolvePath.
//
// Any thread may call these; each call reads or rewrites the whole file, so
// concurrent writers of one file must serialise themselves.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace plat {

// Copies the value (or the default when the section or key is missing or
// null; the default's trailing blanks are trimmed too) to
// out, cut to outSize - 1 characters and terminated. Returns the number of
// characters copied. outSize 0 copies nothing and returns 0.
DWORD ProfileGetString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t outSize, const char* file);

// The value as a leading signed decimal integer ("12abc" is 12, "abc" is 0);
// the default when the key is missing.
INT ProfileGetInt(const char* section, const char* key, INT defaultValue, const char* file);

// Writes key=value in section. A null value deletes the key (every copy of it
// in the section reads use); a null key deletes the section (every copy of
// it, with its comments). A new key goes after the section's last line, a new
// section at the end of the file. The file is rewritten through
// plat::ReplaceFile, so a failed write leaves the old file whole; a write
// that leaves every line as it was does not rewrite the file. false when
// the file could not be read or written, or when a name or the value holds a
// line break (it would become other lines of the file) or the key holds "=".
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file);

// Many writes to one file, read once and written once (a record of many
// keys saved at one moment: each write alone rewrites and flushes the whole
// file). Each Write follows ProfileWriteString's rules on the file as the
// earlier Writes left it, and returns what ProfileWriteString would; Commit
// writes the file, once, when a Write changed it, and returns false when it
// could not. Nothing reaches the file before Commit: an edit destroyed
// without it is dropped. A file that exists but cannot be read refuses every
// Write and the Commit.
class ProfileEdit {
 public:
  explicit ProfileEdit(const char* file);
  ~ProfileEdit();
  ProfileEdit(const ProfileEdit&) = delete;
  ProfileEdit& operator=(const ProfileEdit&) = delete;

  bool Write(const char* section, const char* key, const char* value);
  bool Commit();

 private:
  struct Document;
  std::unique_ptr<Document> m_pDocument;
};

// Section names in file order (duplicates listed once, at the first place).
std::vector<std::string> ProfileSectionNames(const char* file);

// The lines of a section ("key=value" as written, trimmed; lines without "="
// are included as they stand; comments and blank lines are not), in file
// order. Empty when the section or file is missing.
std::vector<std::string> ProfileSection(const char* section, const char* file);

// Buffer forms of the two listings: NUL-separated entries ending in a double
// NUL, cut to the buffer like the originals. Return the characters copied,
// not counting the final NUL.
DWORD ProfileGetSectionNames(char* out, std::size_t outSize, const char* file);
DWORD ProfileGetSection(const char* section, char* out, std::size_t outSize, const char* file);

// One file read once, for readers that ask it many values (scenarios,
// campaigns): every answer is the one the functions above give for the file
// as it was when the snapshot was made. The functions above are these
// answers over a snapshot made for the one call.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const char* file);
  ~ProfileSnapshot();
  ProfileSnapshot(const ProfileSnapshot&) = delete;
  ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

  DWORD GetString(const char* section, const char* key, const char* defaultValue, char* out,
                  std::size_t outSize) const;
  INT GetInt(const char* section, const char* key, INT defaultValue) const;
  // Whether the section reads use holds the key (an empty value counts).
  bool HasKey(const char* section, const char* key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> Section(const char* section) const;

 private:
  struct Document;
  std::unique_ptr<Document> m_pDocument;
};

}  // namespace plat
