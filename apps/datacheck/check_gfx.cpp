// Data check of the graphics tree: the files under "gfx" are registered as
// the programs register them (base word "Gfx"; "*.png", "*.dds", "*.x" and
// "*.fx", each folder's own files before its sub-folders'), and
//  - two files may not share one resource key (the registry would keep the
//    later one without a word, so the earlier one could never be loaded);
//  - every image must decode, every model file parse (its frames and
//    animation sets, at file level) and every effect file parse;
//  - every name the scene library and its effects load must be there, and
//    every picture the ability icon table names.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/name_tables.h"
#include "platform/files.h"
#include "render9/effect_file.h"
#include "render9/image_codec.h"
#include "render9/xfile_document.h"
#include "scene3d/resource_key.h"
#include "platform/safeguards.h"

namespace {

const char* const kPatterns[] = {"*.png", "*.dds", "*.x", "*.fx"};
const std::string kBaseWord = "GFX";
constexpr int kMaxDepth = 32;

// Files the built library and effects ask the resource manager for, by the
// names they use.
const char* const kNeededNames[] = {
    "gfx\\particles\\particle.png", "gfx\\particles\\light.png",     "gfx\\particles\\smoke.png",
    "gfx\\particles\\Fire.png",     "gfx\\explosions\\Exp_01.png",   "gfx\\explosions\\exp_01.png",
    "gfx\\explosions\\Exp_02.png",  "gfx\\explosions\\Exp_03.png",   "gfx\\explosions\\Exp_04.png",
    "gfx\\explosions\\Exp_05.png",  "gfx\\explosions\\Exp_06.png",   "gfx\\explosions\\Exp_07.png",
    "gfx\\explosions\\Exp_08.png",  "gfx\\explosions\\Exp_09.png",   "gfx\\explosions\\Exp_10.png",
    "gfx\\explosions\\Exp_11.png",  "gfx\\explosions\\Exp_12.png",   "gfx\\explosions\\Exp_13.png",
    "gfx\\explosions\\shockwave.png",
    // The star boxes and the galaxy map's star field ("white_star2.png" is
    // the battle's name for the same file).
    "gfx\\Space\\Star0.png",     "gfx\\Space\\Star1.png",     "gfx\\Space\\Star2.png",
    "gfx\\Space\\Star3.png",     "gfx\\Space\\nebula0.png",   "gfx\\Space\\nebula1.png",
    "gfx\\Space\\nebula2.png",   "gfx\\Space\\nebula3.png",   "gfx\\Space\\nebula4.png",
    "gfx\\Space\\nebula5.png",   "gfx\\Space\\nebula6.png",   "gfx\\Space\\nebula7.png",
    "gfx\\Space\\white_Star2.png", "gfx\\Space\\white_star2.png",
    // The program's window icon and its two system pointers.
    "gfx\\Shell\\AppIcon.png",     "gfx\\Shell\\Pointer.png",     "gfx\\Shell\\Target.png",
    // The loading dialog's picture of new games, loads and saves.
    "gfx\\UM_TitleBack.png",
};

struct GfxFile {
  std::string path;   // on disk
  std::string shown;  // relative to the install folder
};

bool MatchesAny(const std::string& name) {
  for (const char* pattern : kPatterns) {
    if (plat::WildcardMatch(pattern, name)) return true;
  }
  return false;
}

// The registration walk: a folder's own files, then each sub-folder's.
void Collect(const std::string& folder, const std::string& shown, int depth, std::vector<GfxFile>& out) {
  if (depth >= kMaxDepth) return;
  for (const std::string& name : plat::ListFolder(folder, "*.*", plat::ListKind::Files)) {
    if (MatchesAny(name)) out.push_back({folder + "/" + name, shown + "\\" + name});
  }
  for (const std::string& name : plat::ListFolder(folder, "*.*", plat::ListKind::Folders))
    Collect(folder + "/" + name, shown + "\\" + name, depth + 1, out);
}

std::string Extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext;
}

datacheck::CheckResult CheckGfx(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string root = context.installFolder + "/gfx";
  if (!plat::DirectoryExists(root)) {
    result.errors.push_back("gfx: the graphics folder is missing (tools/make_gfx.sh makes it)");
    return result;
  }
  std::vector<GfxFile> files;
  Collect(root, "gfx", 0, files);

  std::map<std::uint32_t, std::string> keys;
  int images = 0, models = 0, effects = 0;
  for (const GfxFile& file : files) {
    const std::uint32_t key = scene3d::ComputeResourceKey(file.shown.c_str(), kBaseWord);
    if (key == scene3d::kNoResourceKey) {
      result.errors.push_back(file.shown + ": the name is too long to be found");
      continue;
    }
    const auto [at, fresh] = keys.emplace(key, file.shown);
    if (!fresh) result.errors.push_back(file.shown + ": same resource key as " + at->second);

    const std::string ext = Extension(file.shown);
    if (ext == ".png" || ext == ".dds") {
      ++images;
      std::vector<BYTE> bytes;
      r9::img::Image image;
      HRESULT hr = r9::img::ReadFileBytes(file.path.c_str(), &bytes);
      if (SUCCEEDED(hr)) hr = r9::img::Decode(bytes.data(), bytes.size(), &image);
      if (FAILED(hr)) result.errors.push_back(file.shown + ": the image does not decode");
    } else if (ext == ".x") {
      ++models;
      std::shared_ptr<render9x::Document> document;
      if (FAILED(render9x::LoadDocument(file.path.c_str(), &document)))
        result.errors.push_back(file.shown + ": the model file does not parse");
    } else {
      ++effects;
      r9::fx::EffectFile effect;
      std::string error;
      if (!r9::fx::ParseEffectFile(file.path.c_str(), &effect, &error))
        result.errors.push_back(file.shown + ": the effect file does not parse: " + error);
    }
  }

  for (const char* name : kNeededNames) {
    if (keys.count(scene3d::ComputeResourceKey(name, kBaseWord)) == 0)
      result.errors.push_back(std::string(name) + ": missing (the scene library loads it)");
  }
  for (const char* file : g_ImpStatIconFiles) {
    const std::string name = std::string("gfx\\Improvements\\") + file;
    if (keys.count(scene3d::ComputeResourceKey(name.c_str(), kBaseWord)) == 0)
      result.errors.push_back(name + ": missing (the ability icon table names it)");
  }
  result.counts.push_back({"graphics files", static_cast<int>(files.size())});
  result.counts.push_back({"images", images});
  result.counts.push_back({"models", models});
  result.counts.push_back({"effects", effects});
  return result;
}

datacheck::DataCheckRegistrar s_register("graphics files", &CheckGfx);

}  // namespace
