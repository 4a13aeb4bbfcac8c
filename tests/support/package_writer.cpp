/*
 * Builds a screen package in memory and writes it as a zip. Images become PNG bytes, join the
 * definition in a map ordered by name, and are then written one member at a time. A failed step
 * makes the result false, but the open archive is still closed.
 */
#include "tests/support/package_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <map>

#include "render9/image_codec.h"

namespace qvtest {

std::vector<BYTE> PackageImageBytes(const PackageImage& image) {
  // Widened before multiplying, so a large size does not wrap at 32 bits.
  const std::vector<DWORD> pixels(static_cast<size_t>(image.width) * image.height, image.argb);
  std::vector<BYTE> bytes;
  if (r9::img::EncodeArgb(D3DXIFF_PNG, pixels.data(), image.width, image.height, &bytes) != S_OK)
    bytes.clear();
  return bytes;
}

bool MakePackage(const std::string& path, const std::string& definition,
                 const std::vector<PackageImage>& images) {
  // Names are unique here: a later image replaces an earlier one of the same name.
  std::map<std::string, std::vector<BYTE>> members;  // sorted by name
  members["package.ini"].assign(definition.begin(), definition.end());
  for (const PackageImage& image : images) members[image.name] = PackageImageBytes(image);

  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const auto& [name, bytes] : members) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2000;  // fixed time: the same bytes every run
    info.tmz_date.tm_mday = 1;
    ok = ok && zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_BEST_COMPRESSION) == ZIP_OK;
    if (ok && !bytes.empty())
      ok = zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    // The close stands before "&& ok" so that it runs even after a failed write.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The body must end with its own newline, since "!OBJECT" is appended directly.
std::string DefinitionObject(const std::string& id, const std::string& parent, const std::string& body) {
  std::string text = "OBJECT\nOBJID " + id + "\n";
  if (!parent.empty()) text += "PARENTID " + parent + "\n";
  return text + body + "!OBJECT\n";
}

}  // namespace qvtest
