// The program's graphics port: resource lookups, ship model caches and
// thumbnails, with other threads' work queued to the main thread.
#include "graphics/graphics_port_impl.h"

#include <utility>

#include "core/file_registry.h"
#include "graphics/damage_indicator.h"
#include "graphics/fleet_formation.h"
#include "graphics/planet_terrain_graphic.h"
#include "graphics/ship_model_cache.h"
#include "platform/files.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/named_textures.h"
#include "platform/safeguards.h"

CGraphicsPortImpl::CGraphicsPortImpl(std::thread::id mainThread) : m_mainThread(mainThread) {}

CGraphicsPortImpl::~CGraphicsPortImpl() = default;

void CGraphicsPortImpl::SetPoster(Poster poster) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_poster = std::move(poster);
}

void CGraphicsPortImpl::RunOrQueue(Work work) {
  if (OnMainThread()) {
    work();
    return;
  }
  Poster poster;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_poster) {
      m_queue.push_back(std::move(work));
      return;
    }
    poster = m_poster;
  }
  poster(std::move(work));
}

void CGraphicsPortImpl::RunQueuedCalls() {
  // Taken out first: queued work may queue more (it then runs next time),
  // and runs without the lock, which other threads' calls need meanwhile.
  std::deque<Work> work;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    work.swap(m_queue);
  }
  for (Work& item : work) item();
  // The damage indicators' node work other threads asked for: the same
  // frame step, so a battle's damage shows with the map updates it came with.
  RunQueuedDamageIndicatorWork();
}

std::unique_ptr<IShipDamageIndicator> CGraphicsPortImpl::CreateDamageIndicator(classStarShip* ship) {
  // No device work: safe on the AI worker that applies a battle's outcome.
  return std::make_unique<CShipDamageIndicator>(ship);
}

size_t CGraphicsPortImpl::QueuedCallCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue.size();
}

std::string CGraphicsPortImpl::LookUpResourceFile(const std::string& path) {
  const char* found = ResourceManagerFindFile(path.c_str());
  std::string answer;
  // Without a resource manager the lookup hands the name back: nothing is
  // registered then, so only a file at that very path counts.
  if (found == path.c_str())
    answer = plat::FileExists(path) ? path : std::string();
  else if (found != nullptr)
    answer = found;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_foundFiles[path] = answer;
  return answer;
}

std::string CGraphicsPortImpl::FindResourceFile(const char* resourcePath) {
  if (resourcePath == nullptr || *resourcePath == '\0') return std::string();
  const std::string path = resourcePath;
  if (OnMainThread()) return LookUpResourceFile(path);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_foundFiles.find(path);
    if (it != m_foundFiles.end()) return it->second;
  }
  RunOrQueue([this, path] { LookUpResourceFile(path); });
  return plat::FileExists(path) ? path : std::string();
}

void CGraphicsPortImpl::ReleaseShipModel(const char* modelName) {
  if (modelName == nullptr) return;
  RunOrQueue([key = std::string(modelName)] { EraseShipModel(key); });
}

void CGraphicsPortImpl::ClearShipModelCaches() {
  RunOrQueue([] { ::ClearShipModelCaches(); });
}

void CGraphicsPortImpl::SetFleetFormationFiles(const FileRegistry& files) {
  // A copy: the data set's registry changes with the next data set.
  RunOrQueue([copy = files] { SetFleetFormationRegistry(copy); });
}

void CGraphicsPortImpl::RegisterTerrainEdgeMasks(const std::string& folder) {
  RunOrQueue([folder] { ::RegisterTerrainEdgeMasks(folder); });
}

void CGraphicsPortImpl::ReleaseTerrainEdgeMasks() {
  RunOrQueue([] { ::ReleaseTerrainEdgeMasks(); });
}

void CGraphicsPortImpl::RemoveNamedTexture(const char* textureName) {
  if (textureName == nullptr) return;
  RunOrQueue([name = std::string(textureName)] { ::RemoveNamedTexture(name.c_str()); });
}
